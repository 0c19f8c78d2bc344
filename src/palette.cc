#include "palette.h"

#include <utility>

palette_read load_palette(os_file palette_file, palette_bytes& palette) {
  long n = read_next(palette_file, palette.data(), palette.size());
  if (n < 0) return palette_read::failed;
  if (n != static_cast<long>(palette.size())) return palette_read::too_short;
  for (std::size_t k = 0; k < palette.size(); k += 3)
    std::swap(palette[k], palette[k + 1]);
  return palette_read::loaded;
}
