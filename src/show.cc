// rid-show: prints the 16 colours of VQ.EXE, or of the palette file named by
// its argument, one a line, red, green and blue in hex.

#include <cstdio>
#include <string>

#include "colours.h"
#include "messages.h"
#include "palette.h"
#include "platform.h"
#include "program.h"

namespace {

// The program shows channel values of 0 to 15.
constexpr unsigned char brightest = 0x0f;

int to_24_bit(unsigned char v) {
  return v <= brightest ? v * 17 : 255;
}

char mark(unsigned char v) {
  return v > brightest ? '!' : ' ';
}

// For tools, "rr gg bb" a line. For people, each line led by the colour's
// index, a value the program cannot show marked "!", and where the terminal
// shows colour, a swatch.
std::string listing(const palette_bytes& rgb, output kind) {
  std::string out;
  for (std::size_t k = 0; k < rgb.size(); k += 3) {
    unsigned char r = rgb[k], g = rgb[k + 1], b = rgb[k + 2];
    auto index = static_cast<unsigned>(k / 3);
    char line[96];
    if (kind == output::redirected)
      std::snprintf(line, sizeof line, "%02x %02x %02x", r, g, b);
    else if (kind == output::terminal)
      std::snprintf(line, sizeof line, "%X  %02x%c %02x%c %02x%c", index, r,
                    mark(r), g, mark(g), b, mark(b));
    else
      std::snprintf(line, sizeof line,
                    "%X  %02x%c %02x%c %02x%c  \033[48;2;%d;%d;%dm        "
                    "\033[0m",
                    index, r, mark(r), g, mark(g), b, mark(b), to_24_bit(r),
                    to_24_bit(g), to_24_bit(b));
    out += line;
    while (out.back() == ' ')
      out.pop_back();
    out += '\n';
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
