// Runs the palette reader and the scan and patch on files made from the
// input, and compares the outcome and every byte with a plain model.
//
// Input: two bytes (little-endian) counting zero bytes that start the target,
// so short inputs reach far block boundaries; then the palette file's bytes,
// 48 of them or all there are; then the rest of the target.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/palette.h"
#include "core/palette_file.h"
#include "core/scan.h"
#include "core/target.h"

namespace {

int file_holding(const std::string& bytes) {
  int fd = memfd_create("fuzz", 0);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) !=
                    static_cast<ssize_t>(bytes.size()))
    std::abort();
  return fd;
}

std::string contents(int fd) {
  std::string s(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
  if (pread(fd, s.data(), s.size(), 0) != static_cast<ssize_t>(s.size()))
    std::abort();
  return s;
}

// The whole rule at once: the first marker anywhere, its 64-byte block
// inside the file, the colours spliced in with red and green swapped.
message model(std::string& image, const std::string& rgb) {
  static const std::string marker("pal98 grb\0", 10);
  std::size_t at = image.find(marker);
  if (at == std::string::npos || image.size() - at < 64)
    return message::not_rewritable;
  for (std::size_t k = 0; k < 48; k += 3) {
    image[at + 16 + k] = rgb[k + 1];
    image[at + 16 + k + 1] = rgb[k];
    image[at + 16 + k + 2] = rgb[k + 2];
  }
  return message::rewritten;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 2) return 0;
  std::size_t zeros = data[0] | static_cast<std::size_t>(data[1]) << 8;
  const char* rest = reinterpret_cast<const char*>(data + 2);
  std::size_t rest_size = size - 2;
  std::string rgb(rest, std::min<std::size_t>(rest_size, 48));
  std::string image = std::string(zeros, '\0') +
                      std::string(rest + rgb.size(), rest_size - rgb.size());

  int palette_file = file_holding(rgb);
  lseek(palette_file, 0, SEEK_SET);
  file_colours palette;
  bool loaded = !read_palette(palette_file, "PAL.RGB", palette);
  close(palette_file);
  if (loaded != (rgb.size() == 48)) std::abort();
  if (!loaded) return 0;

  int vq = file_holding(image);
  file_source source(vq);
  target held;
  held.take_block();
  held.hold(source, nullptr);
  message got = patch_target(held, palette).kind;

  std::string expected = image;
  message want = model(expected, rgb);
  if (got != want || contents(vq) != expected) std::abort();
  close(vq);
  return 0;
}
