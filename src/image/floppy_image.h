#ifndef RID_IMAGE_FLOPPY_IMAGE_H_
#define RID_IMAGE_FLOPPY_IMAGE_H_

// A floppy inside an image that keeps it sector by sector or track by
// track, told by its header (D88, also D98, 88D and 98D; NFD r0 and r1;
// DIM; DCP and DCU): the disk's bytes in order, track after track and in
// each the sectors by their numbers, each read and written where the image
// keeps it. What the image does not hold reads as zeros and is never
// written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/byte_source.h"
#include "image/mapped_source.h"

class floppy_image final : public mapped_source {
 public:
  // The floppy in `image`, `size` bytes long, where a header describes one
  // lying inside the file.
  static std::optional<floppy_image> open(byte_source& image,
                                          std::int64_t size);

  // Writes every copy of a sector that the image keeps more than once.
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) override;

  // A run of the disk's bytes and where the image keeps it.
  struct piece {
    std::int64_t at;     // in the disk
    std::int64_t where;  // in the image; -1 where it keeps none
    std::int64_t size;
    unsigned copies;  // more of the same bytes, one after another
  };

 private:
  floppy_image(byte_source& image, std::vector<piece> pieces, std::int64_t size)
      : mapped_source(image, size), pieces_(std::move(pieces)) {}
  std::int64_t place(std::int64_t offset, std::size_t wanted,
                     std::size_t& run) const override;

  std::vector<piece> pieces_;
};

#endif  // RID_IMAGE_FLOPPY_IMAGE_H_
