#include "palette.h"

#include <utility>

palette_read read_palette(os_file palette_file, palette_bytes& palette) {
  long n = read_next(palette_file, palette.data(), palette.size());
  if (n < 0) return palette_read::failed;
  if (n != static_cast<long>(palette.size())) return palette_read::too_short;
  return palette_read::loaded;
}

void swap_red_green(palette_bytes& palette) {
  for (std::size_t k = 0; k < palette.size(); k += 3)
    std::swap(palette[k], palette[k + 1]);
}

palette_read load_palette(os_file palette_file, palette_bytes& palette) {
  palette_read got = read_palette(palette_file, palette);
  if (got == palette_read::loaded) swap_red_green(palette);
  return got;
}
