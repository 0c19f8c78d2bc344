#ifndef RID_IMAGE_FLOPPY_FORMATS_H_
#define RID_IMAGE_FLOPPY_FORMATS_H_

// The floppies known by their size alone, and how DOS formats each: one
// reserved sector, two FATs, clusters of one sector.

#include <cstdint>

struct floppy_format {
  std::int64_t size;  // the disk's bytes
  unsigned sector_size, sectors, heads, cylinders;
  unsigned root_entries, fat_sectors, media;
};

constexpr floppy_format floppy_formats[] = {
    {1261568, 1024, 8, 2, 77, 192, 2, 0xFE},   // 2HD, the PC-98's own
    {1228800, 512, 15, 2, 80, 224, 7, 0xF9},   // 2HC
    {1474560, 512, 18, 2, 80, 224, 9, 0xF0}};  // 1.44 MB

#endif  // RID_IMAGE_FLOPPY_FORMATS_H_
