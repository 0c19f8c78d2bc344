#include "palette.h"

#include <utility>

bool load_palette(os_file palette_file, palette_bytes& palette) {
  if (read_next(palette_file, palette.data(), palette.size()) !=
      static_cast<long>(palette.size()))
    return false;
  for (std::size_t k = 0; k < palette.size(); k += 3)
    std::swap(palette[k], palette[k + 1]);
  return true;
}
