// Reads the input as a disk image, as rid-image will: its disk, its
// volumes, every VQ.EXE in them, and each one's bytes through its chain,
// then patches each. Nothing may be read or written outside the image, and
// a patch writes the 48 bytes alone.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "disk_image.h"
#include "fat_volume.h"
#include "scan.h"
#include "target.h"

namespace {

class fuzzed_image final : public byte_source {
 public:
  fuzzed_image(const std::uint8_t* data, std::size_t size)
      : bytes_(data, data + size) {}
  long read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    if (offset < 0) std::abort();
    auto at = static_cast<std::size_t>(offset);
    if (at >= bytes_.size()) return 0;
    std::size_t n = std::min(size, bytes_.size() - at);
    std::memcpy(buffer, bytes_.data() + at, n);
    return static_cast<long>(n);
  }
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) override {
    auto at = static_cast<std::size_t>(offset);
    if (offset < 0 || at + size > bytes_.size()) std::abort();
    std::memcpy(bytes_.data() + at, buffer, size);
    written += size;
    return true;
  }
  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }
  std::size_t written = 0;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

namespace {

// Every VQ.EXE in the volume at `at` of `disk`, patched.
void patch_each(fuzzed_image& image, byte_source& disk, std::int64_t size,
                std::int64_t at) {
  auto volume = read_fat_volume(disk, size, at);
  if (!volume) return;
  auto files = find_files(disk, *volume, "VQ.EXE");
  if (!files) return;
  std::vector<unsigned char> buffer(block_size);
  for (const fat_file& f : *files) {
    auto chain = file_chain(disk, *volume, f);
    if (!chain) continue;
    fat_file_source file(disk, *volume, *chain, f.size);
    file_colours palette;
    const std::size_t before = image.written;
    if (patch_target(file, buffer.data(), palette) == message::rewritten &&
        image.written - before != palette_size)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  fuzzed_image image(data, size);
  if (auto d88 = d88_disk::open(image, image.size())) {
    patch_each(image, *d88, d88->size(), 0);
    return 0;
  }
  auto disk = read_disk_layout(image, image.size());
  if (!disk) return 0;
  for (std::int64_t at : volume_offsets(image, *disk))
    patch_each(image, image, image.size(), at);
  return 0;
}
