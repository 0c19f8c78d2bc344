#ifndef RID_PALETTE_H_
#define RID_PALETTE_H_

#include <array>
#include <cstddef>

#include "platform.h"

// 16 colours of one byte per channel.
constexpr std::size_t palette_size = 48;
using palette_bytes = std::array<unsigned char, palette_size>;

enum class palette_read { loaded, too_short, failed };

// Reads the first 48 bytes of the palette file into `palette`, as the file
// holds them: red, green, blue.
palette_read read_palette(os_file palette_file, palette_bytes& palette);

// Exchanges the first two channels of every colour: red, green, blue becomes
// green, red, blue, the target's order, and back.
void swap_red_green(palette_bytes& palette);

// read_palette, then swap_red_green: the colours in the target's order.
palette_read load_palette(os_file palette_file, palette_bytes& palette);

#endif  // RID_PALETTE_H_
