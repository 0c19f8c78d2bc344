// Reads the input as a disk image, as rid-image will: the disk in its
// container, its volumes, every VQ.EXE in them, and each one's bytes through
// its chain, then patches each. Nothing may be read or written outside the
// image, and a patch writes the disk's 48 bytes alone, which land in the
// image once, or once for each copy where it keeps a sector more than once.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/scan.h"
#include "core/target.h"
#include "image/disk_container.h"
#include "image/fat_volume.h"
#include "memory_image.h"

namespace {

// The disk's bytes, counting what is written to them.
class counted final : public byte_source {
 public:
  explicit counted(byte_source& disk) : disk_(disk) {}
  long read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    return disk_.read_at(buffer, size, offset);
  }
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) override {
    written += size;
    return disk_.write_at(buffer, size, offset);
  }
  std::size_t written = 0;

 private:
  byte_source& disk_;
};

// Every VQ.EXE in the volume at `at` of `disk`, patched.
void patch_each(memory_image& image, byte_source& disk, std::int64_t size,
                std::int64_t at) {
  auto volume = read_fat_volume(disk, size, at);
  if (!volume) return;
  auto files = find_files(disk, *volume, "VQ.EXE");
  if (!files) return;
  for (const fat_file& f : *files) {
    auto chain = file_chain(disk, *volume, f);
    if (!chain) continue;
    counted writes(disk);
    fat_file_source file(writes, *volume, *chain, f.size);
    file_colours palette;
    const std::size_t before = image.written;
    held_target held(file);
    if (patch_target(held.t, palette).kind != message::rewritten) continue;
    const std::size_t landed = image.written - before;
    // A sector is kept at most 256 times.
    if (writes.written != palette_size || landed < palette_size ||
        landed > palette_size * 256)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  memory_image image(bytes);
  disk_container disk;
  if (disk.open(image, image.size()) == disk_container::found::disk)
    for (std::int64_t at : disk.volume_offsets())
      patch_each(image, disk.bytes(), disk.size(), at);
  if (image.outside) std::abort();
  return 0;
}
