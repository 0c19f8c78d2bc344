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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  fuzzed_image image(data, size);
  auto disk = read_disk_layout(image, image.size());
  if (!disk) return 0;
  std::vector<unsigned char> buffer(block_size);
  for (std::int64_t at : volume_offsets(image, *disk)) {
    auto volume = read_fat_volume(image, image.size(), at);
    if (!volume) continue;
    auto files = find_files(image, *volume, "VQ.EXE");
    if (!files) continue;
    for (const fat_file& f : *files) {
      auto chain = file_chain(image, *volume, f);
      if (!chain) continue;
      fat_file_source file(image, *volume, *chain, f.size);
      file_colours palette;
      const std::size_t before = image.written;
      if (patch_target(file, buffer.data(), palette) == message::rewritten &&
          image.written - before != palette_size)
        std::abort();
    }
  }
  return 0;
}
