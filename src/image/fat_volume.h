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
  std::int64_t fat_at = 0;     // the first FAT
  std::uint32_t clusters = 0;  // data clusters, numbered from 2
  std::int64_t root_at = 0;    // FAT12 and FAT16: the root folder
  std::uint32_t root_entries = 0;
  std::uint32_t root_cluster = 0;  // FAT32: the root folder's chain
  std::int64_t data_at = 0;        // cluster 2
};

// The volume whose boot sector is at `at` in `image`, where that sector
// holds a BPB that describes one lying whole inside `image_size` bytes.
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

// The clusters of the chain from `first`, in order, up to its end mark or
// the `most`th, whichever comes first; none where it holds a cluster twice
// (a loop), leaves the volume or cannot be read.
std::optional<std::vector<std::uint32_t>> read_chain(byte_source& image,
                                                     const fat_volume& volume,
                                                     std::uint32_t first,
                                                     std::uint32_t most);

struct fat_file {
  std::string path;  // its folders and name, as stored, '/' between them
  std::uint32_t first_cluster = 0;
  std::uint32_t size = 0;
};

// Every file of the 8.3 name `name` ("VQ.EXE"), compared as compared_name
// says, in every folder of the volume; none where a folder cannot be
// walked.
std::optional<std::vector<fat_file>> find_files(byte_source& image,
                                                const fat_volume& volume,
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
// where it is shorter, or cannot be read.
std::optional<std::vector<std::uint32_t>> file_chain(byte_source& image,
                                                     const fat_volume& volume,
                                                     const fat_file& file);

#endif  // RID_IMAGE_FAT_VOLUME_H_
