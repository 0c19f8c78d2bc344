// rid-show: prints the 16 colours of VQ.EXE, or of the palette file named by
// its argument, one a line, red, green and blue in hex.

#include <string>

#include "colours.h"
#include "messages.h"
#include "palette.h"
#include "platform.h"
#include "program.h"

namespace {

// The program shows channel values of 0 to 15.
constexpr unsigned char brightest = 0x0f;

std::string to_24_bit(unsigned char v) {
  return std::to_string(v <= brightest ? v * 17 : 255);
}

std::string two_hex_digits(unsigned char v) {
  const char digits[] = "0123456789abcdef";
  return {digits[v >> 4], digits[v & 0x0f]};
}

// For tools, "rr gg bb" a line. For people, each line led by the colour's
// index, a value the program cannot show marked "!", and where the terminal
// shows colour, a swatch.
std::string listing(const palette_bytes& rgb, output kind) {
  std::string out;
  for (std::size_t k = 0; k < rgb.size(); k += 3) {
    const unsigned char* colour = &rgb[k];
    std::string line;
    if (kind != output::redirected) line = {"0123456789ABCDEF"[k / 3], ' '};
    for (int c = 0; c < 3; ++c) {
      if (c > 0 || kind != output::redirected) line += ' ';
      line += two_hex_digits(colour[c]);
      if (kind != output::redirected) line += colour[c] > brightest ? '!' : ' ';
    }
    if (kind == output::colour_terminal)
      line += "  \033[48;2;" + to_24_bit(colour[0]) + ';' +
              to_24_bit(colour[1]) + ';' + to_24_bit(colour[2]) +
              "m        \033[0m";
    while (line.back() == ' ')
      line.pop_back();
    out += line + '\n';
  }
  return out;
}

}  // namespace

void run_program(int argc, char* argv[]) {
  palette_bytes rgb{};
  std::optional<message> failure =
      argc < 2 ? read_target_colours(rgb)
               : read_palette_file(argv[1], rgb, read_palette);
  if (failure) finish(*failure, argv[1]);
  finish(message::colours, listing(rgb, output_kind()).c_str());
}
