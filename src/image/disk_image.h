#ifndef RID_IMAGE_DISK_IMAGE_H_
#define RID_IMAGE_DISK_IMAGE_H_

// The disk inside an emulator's image file: where its sectors begin, their
// size and its geometry, told by the file's content (a header's signature
// and fields that agree with the file's size, or the size of a raw floppy),
// never by its name; and where its FAT volumes begin.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/byte_source.h"

struct disk_layout {
  std::int64_t data_at = 0;  // the disk's first sector
  unsigned sector_size = 0;
  unsigned sectors = 0;  // a track's
  unsigned heads = 0;
  std::uint32_t cylinders = 0;
  bool floppy = false;    // a floppy has no partition table
  std::int64_t size = 0;  // the disk's bytes: its geometry's, or the file's
};

// The disk in `image`, `size` bytes long, where its content shows one.
std::optional<disk_layout> read_disk_layout(byte_source& image,
                                            std::int64_t size);

// Whether `image`, `size` bytes long, begins with an NHD's, an HDI's or an
// FDI's header whose disk runs past the file's end: an image cut short, as
// a copy or a download that stopped leaves one.
bool cut_short(byte_source& image, std::int64_t size);

// Where the disk's FAT volumes may begin, in the image: the first sector
// of a floppy, or of a disk without a partition table whose first sector
// is a FAT boot sector; else the MS-DOS partitions of a PC-98 partition
// table, or of an IBM PC's master boot record in the order DOS letters
// them: the primary partitions, then the logical drives of each extended
// partition in the order of its chain. Where that chain loops or leaves
// the disk, the disk is damaged and no volume's place is told.
struct disk_volumes {
  std::vector<std::int64_t> offsets;
  bool damaged = false;
};
disk_volumes find_volumes(byte_source& image, const disk_layout& disk);

#endif  // RID_IMAGE_DISK_IMAGE_H_
