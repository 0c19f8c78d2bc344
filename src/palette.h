#ifndef RID_PALETTE_H_
#define RID_PALETTE_H_

#include <array>
#include <cstddef>

#include "platform.h"

// 16 colours of one byte per channel.
constexpr std::size_t palette_size = 48;
using palette_bytes = std::array<unsigned char, palette_size>;

enum class palette_read { loaded, too_short, failed };

// Reads the first 48 bytes of the palette file into `palette`, each colour
// reordered from red, green, blue to green, red, blue.
palette_read load_palette(os_file palette_file, palette_bytes& palette);

#endif  // RID_PALETTE_H_
