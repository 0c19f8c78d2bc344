#ifndef RID_CORE_PALETTE_H_
#define RID_CORE_PALETTE_H_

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

// The program shows channel values of 0 to brightest, each level k as k*17
// of 24-bit colour; a larger byte shows at full strength.
constexpr unsigned char brightest = 0x0f;
constexpr int shown_level(unsigned char v) {
  return v <= brightest ? v * 17 : 255;
}

// The level nearest a 0-255 value: v/17, rounded.
constexpr unsigned char nearest_level(unsigned v) {
  return static_cast<unsigned char>((v + 8) / 17);
}

// Each colour's first two channels exchanged: one order into the other.
block_colours to_block_order(const file_colours& colours);
file_colours to_file_order(const block_colours& colours);

#endif  // RID_CORE_PALETTE_H_
