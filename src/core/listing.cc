#include "core/listing.h"

// For tools, "rr gg bb" a line. For people, each line led by the colour's
// index, a value the program cannot show marked "!", and where the terminal
// shows colour, a swatch.
void list_colours(const file_colours& palette, output kind, listing_text& out) {
  for (std::size_t k = 0; k < palette.bytes.size(); k += 3) {
    const unsigned char* colour = &palette.bytes[k];
    if (kind != output::redirected) {
      out.add("0123456789ABCDEF"[k / 3]);
      out.add(' ');
    }
    for (int c = 0; c < 3; ++c) {
      if (c > 0 || kind != output::redirected) out.add(' ');
      out.add_hex(colour[c]);
      if (kind != output::redirected)
        out.add(colour[c] > brightest ? '!' : ' ');
    }
    if (kind == output::colour_terminal) {
      out.add("  \033[48;2;");
      for (int c = 0; c < 3; ++c) {
        if (c > 0) out.add(';');
        out.add_decimal(shown_level(colour[c]));
      }
      out.add("m        \033[0m");
    }
    out.trim();
    out.add('\n');
  }
}
