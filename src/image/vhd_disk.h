#ifndef RID_IMAGE_VHD_DISK_H_
#define RID_IMAGE_VHD_DISK_H_

// The disk inside a VHD, fixed or dynamic, told by its footer at the file's
// end (its signature, version and checksum) and, in a dynamic one, by its
// header and block table, all inside the file: its bytes in the disk's own
// order, read and written where the file keeps them. A dynamic VHD's
// blocks lie in any order, each behind a bitmap of the sectors written; a
// sector never written, or in a block never stored, reads as zeros and is
// never written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/byte_source.h"
#include "image/mapped_source.h"

class vhd_disk final : public mapped_source {
 public:
  // The disk of the VHD `image`, `size` bytes long; none where `image` is
  // no fixed or dynamic VHD whose fields agree with its size.
  static std::optional<vhd_disk> open(byte_source& image, std::int64_t size);

  // Whether `image` is a differencing VHD, whose disk lies partly in
  // another file, its parent.
  static bool differencing(byte_source& image, std::int64_t size);

 private:
  vhd_disk(byte_source& image, std::int64_t size, std::uint32_t block_size,
           std::vector<std::uint32_t> blocks)
      : mapped_source(image, size),
        block_size_(block_size),
        blocks_(std::move(blocks)),
        written_(blocks_.size(), unread) {}
  // A run ends where a block ends, or where its bitmap changes.
  std::int64_t place(std::int64_t offset, std::size_t wanted,
                     std::size_t& run) const override;
  // Reads block `block`'s bitmap into bitmap_, unless it is there, and
  // says in written_ whether it marks every sector written.
  bool read_bitmap(std::size_t block) const;

  std::uint32_t block_size_;           // 0 in a fixed VHD
  std::vector<std::uint32_t> blocks_;  // each block's first sector
  // What each block's bitmap says, once read: a block written whole needs
  // it no more.
  enum : unsigned char { unread, whole, in_part };
  mutable std::vector<unsigned char> written_;
  // The bitmap of a block written in part, the last one read.
  mutable std::size_t bitmap_of_ = SIZE_MAX;
  mutable std::vector<unsigned char> bitmap_;
};

#endif  // RID_IMAGE_VHD_DISK_H_
