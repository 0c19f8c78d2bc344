// Reads the input as a disk image, as rid-image will: its disk, its
// volumes, every VQ.EXE in them, each one found again by its path, along
// which alone the second search walks, and by its place among them, and
// patches each one's bytes through its chain, in whatever container holds
// the disk. Nothing may be read or written outside the image, and a patch
// writes the disk's 48 bytes alone.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/scan.h"
#include "core/target.h"
#include "image/image_target.h"
#include "memory_image.h"

namespace {

// The 48 bytes land in the image once, or once for each copy where it
// keeps a sector more than once, at most 256 times.
void patch(memory_image& image, image_target& found) {
  file_colours palette;
  const std::size_t before = image.written;
  held_target held(found.bytes());
  if (patch_target(held.t, palette).kind != message::rewritten) return;
  const std::size_t landed = image.written - before;
  if (landed < palette_size || landed > palette_size * 256) std::abort();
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
    if (all.find("", names) == image_search::found) patch(image, all);
    paths = all.paths();
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    image_target by_path(image, image.size());
    if (by_path.find(paths[i], names) == image_search::found)
      patch(image, by_path);
    image_target by_place(image, image.size());
    if (by_place.find("", names) == image_search::several &&
        by_place.take(i) == image_search::found)
      patch(image, by_place);
  }
  if (image.outside) std::abort();
  return 0;
}
