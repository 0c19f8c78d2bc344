#ifndef RID_PALETTE_H_
#define RID_PALETTE_H_

// A palette: 16 colours of one byte per channel, in the order of a palette
// file or of VQ.EXE's palette block.

#include <array>
#include <cstddef>

constexpr std::size_t palette_size = 48;

// The colours in a palette file's order: red, green, blue.
struct file_colours {
  std::array<unsigned char, palette_size> bytes{};
};

// The colours in the order of VQ.EXE's palette block, the one its marker
// names: green, red, blue.
struct block_colours {
  std::array<unsigned char, palette_size> bytes{};
};

// Each colour's first two channels exchanged: one order into the other.
block_colours to_block_order(const file_colours& colours);
file_colours to_file_order(const block_colours& colours);

#endif  // RID_PALETTE_H_
