#ifndef RID_IMAGE_FAT_VOLUME_H_
#define RID_IMAGE_FAT_VOLUME_H_

// A FAT volume inside a disk image: the layout its boot sector gives, the
// chains of its clusters, its files found by name, and a file's bytes in
// the order its chain gives them, behind the byte source the scan and the
// patch take.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/byte_source.h"
#include "image/mapped_source.h"

struct fat_volume {
  std::int64_t at = 0;         // the boot sector, in the image
  unsigned sector_size = 0;    // the volume's own, apart from the disk's
  unsigned cluster_size = 0;   // bytes
  int fat_bits = 0;            // 12, 16 or 32
  std::int64_t fat_at = 0;     // the FAT in use: the first, or FAT32's active
  std::int64_t fat_size = 0;   // bytes, each FAT's
  unsigned mirrors = 0;        // FATs after it that must agree with it
  std::uint32_t clusters = 0;  // data clusters, numbered from 2
  std::int64_t root_at = 0;    // FAT12 and FAT16: the root folder
  std::uint32_t root_entries = 0;
  std::uint32_t root_cluster = 0;  // FAT32: the root folder's chain
  std::int64_t data_at = 0;        // cluster 2
};

// The volume whose boot sector is at `at` in `image`, where that sector
// holds a BPB that describes one lying whole inside `image_size` bytes.
// Where FAT32's mirroring is off, the FAT it names is the one in use.
std::optional<fat_volume> read_fat_volume(byte_source& image,
                                          std::int64_t image_size,
                                          std::int64_t at);

// The volume DOS formats on a floppy of `disk_size` bytes (a 2HD disk of
// 1,024-byte sectors, a 2HC, a 1.44 MB), from `at`, for a floppy whose boot
// sector holds no BPB or a damaged one: taken only where its FAT begins
// with that format's media byte and FF FF, as DOS itself checks one.
std::optional<fat_volume> standard_floppy_volume(byte_source& image,
                                                 std::int64_t disk_size,
                                                 std::int64_t image_size,
                                                 std::int64_t at);

// The clusters of the chain from `first` in the FAT in use, in order, up to
// its end mark or the `most`th, whichever comes first; none where it holds
// a cluster twice (a loop), leaves the volume or cannot be read.
std::optional<std::vector<std::uint32_t>> read_chain(byte_source& image,
                                                     const fat_volume& volume,
                                                     std::uint32_t first,
                                                     std::uint32_t most);

// A folder's or a file's name, in the forms its entry gives it: the 8.3
// name ("NAME.EXT") as stored, in Shift_JIS, and the long name before
// the entry, in UTF-8, empty where it has none.
struct fat_name {
  std::string short_name;
  std::string long_name;
};

// A name looked for, typed, in the forms it is compared in: in Shift_JIS
// as compared_name gives it, for 8.3 names, and in UTF-8 as
// compared_long_name does, for long ones.
struct wanted_name {
  std::string short_name;
  std::string long_name;
};

struct fat_file {
  std::vector<fat_name> path;  // its folders from the root, then itself
  std::uint32_t first_cluster = 0;
  std::uint32_t size = 0;
};

struct fat_search {
  std::vector<fat_file> found;
  // The path of a folder that could not be walked (empty: the root), as
  // its chain loops, leaves the volume or cannot be read, or as it lies
  // inside itself.
  std::optional<std::vector<fat_name>> damaged;
  // Whether a search of every folder left folders deeper than 32 unread.
  bool too_deep = false;
};

// Every file of the 8.3 name `name` ("VQ.EXE"), compared as compared_name
// says, in every folder of the volume; the search ends at a folder that
// cannot be walked.
fat_search find_files(byte_source& image, const fat_volume& volume,
                      const char* name);

// The same, of the files at `path` alone, each of its names that of a
// folder or of the file, by the 8.3 name or the long one: only the
// folders on the path are read.
fat_search find_files_at(byte_source& image, const fat_volume& volume,
                         const std::vector<wanted_name>& path,
                         const char* name);

// The bytes of `file`, read and written where its chain puts them.
class fat_file_source final : public mapped_source {
 public:
  // `size` bytes, or as many as `chain` holds where it holds fewer.
  fat_file_source(byte_source& image, const fat_volume& volume,
                  std::vector<std::uint32_t> chain, std::uint32_t size)
      : mapped_source(image, std::min<std::int64_t>(
                                 size, static_cast<std::int64_t>(chain.size()) *
                                           volume.cluster_size)),
        volume_(volume),
        chain_(std::move(chain)) {}

 private:
  // Clusters that follow each other in the volume as in the chain make one
  // run, told up to `wanted`.
  std::int64_t place(std::int64_t offset, std::size_t wanted,
                     std::size_t& run) const override;

  fat_volume volume_;
  std::vector<std::uint32_t> chain_;
};

// The chain of `file`, where it holds the whole of the file's size; none
// where it is shorter, cannot be read, or is not the same in every FAT
// that mirrors the one in use.
std::optional<std::vector<std::uint32_t>> file_chain(byte_source& image,
                                                     const fat_volume& volume,
                                                     const fat_file& file);

#endif  // RID_IMAGE_FAT_VOLUME_H_
