#ifndef RID_IMAGE_DISK_CONTAINER_H_
#define RID_IMAGE_DISK_CONTAINER_H_

// The disk inside an image file, whatever container holds it (a header
// before the sectors, a floppy's sectors or tracks as its image keeps them,
// a VHD's blocks, or none at all), told by its content: its bytes in the
// disk's own order, and where its FAT volumes may begin.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/byte_source.h"
#include "image/disk_image.h"
#include "image/floppy_image.h"
#include "image/vhd_disk.h"

class disk_container {
 public:
  // What an image file holds.
  enum class found {
    disk,
    unknown,       // no disk that rid-image knows
    cut_short,     // an image whose header tells more than the file holds
    differencing,  // a differencing VHD, its disk partly in its parent
    damaged,       // a disk whose extended partition's chain loops or
                   // leaves it: no volume of it is to be trusted
  };

  // Opens the disk in `image`, `size` bytes long, kept open by the caller
  // meanwhile.
  found open(byte_source& image, std::int64_t size);

  // After open: the disk's bytes and their count.
  byte_source& bytes() { return *bytes_; }
  std::int64_t size() const { return size_; }

  // The disk's bytes where it is a floppy that DOS may have formatted
  // without a BPB (floppy_formats.h); 0 for any other disk.
  std::int64_t floppy_size() const { return floppy_size_; }

  // Where its FAT volumes may begin, in bytes(); none if it is damaged.
  const std::vector<std::int64_t>& volume_offsets() const { return offsets_; }

 private:
  std::optional<vhd_disk> vhd_;
  std::optional<floppy_image> floppy_;
  byte_source* bytes_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t floppy_size_ = 0;
  std::vector<std::int64_t> offsets_;
};

#endif  // RID_IMAGE_DISK_CONTAINER_H_
