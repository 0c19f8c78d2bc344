// Reads the input as a disk image, as rid-image will: its disk, its
// volumes, every VQ.EXE in them, each one found again by its path, along
// which alone the second search walks, and by its place among them, and
// patches each one's bytes through its chain, in whatever container holds
// the disk. Nothing may be read or written outside the image, and a patch
// changes the image in VQ.EXE's 48 bytes alone, wherever it keeps them.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/scan.h"
#include "core/target.h"
#include "image/image_target.h"
#include "memory_image.h"

namespace {

// Patches with colours that differ from the old ones in every byte, byte
// j of the palette file by j + 1, so that each byte the image changed
// tells which of the 48 it holds. Each must be changed once, or, in an NFD
// r1, which may keep a sector more than once and write every copy, at
// least once and in no more places than a sector has copies.
void patch(std::vector<unsigned char>& bytes, image_target& found) {
  held_target held(found.bytes());
  file_colours old;
  if (read_block_colours(held.t, old)) return;
  file_colours palette;
  for (std::size_t j = 0; j < palette_size; ++j)
    palette.bytes[j] = static_cast<unsigned char>(old.bytes[j] ^ (j + 1));
  const std::vector<unsigned char> before = bytes;
  if (patch_target(held.t, palette).kind != message::rewritten) return;
  std::array<std::size_t, palette_size> changed{};
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == before[at]) continue;
    const std::size_t j = (bytes[at] ^ before[at]) - 1u;
    if (j >= palette_size || before[at] != old.bytes[j] ||
        bytes[at] != palette.bytes[j])
      std::abort();
    ++changed[j];
  }
  static constexpr char copies_kept[] = "T98FDDIMAGE.R1";
  const bool copies =
      bytes.size() >= sizeof copies_kept &&
      std::memcmp(before.data(), copies_kept, sizeof copies_kept) == 0;
  for (std::size_t n : changed)
    if (n == 0 || n > (copies ? 256 : 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  memory_image image(bytes);
  const text_encoding names = text_encoding::unicode;
  std::vector<std::string> paths;
  {
    image_target all(image, image.size());
    if (all.find("", names) == image_search::found) patch(bytes, all);
    paths = all.paths();
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    image_target by_path(image, image.size());
    if (by_path.find(paths[i], names) == image_search::found)
      patch(bytes, by_path);
    image_target by_place(image, image.size());
    if (by_place.find("", names) == image_search::several &&
        by_place.take(i) == image_search::found)
      patch(bytes, by_place);
  }
  if (image.outside) std::abort();
  return 0;
}
