// rid-show: prints the 16 colours of VQ.EXE, or of the palette file named by
// its argument, one a line, red, green and blue in hex.

#include "listing.h"
#include "messages.h"
#include "palette.h"
#include "palette_file.h"
#include "program.h"
#include "target.h"

void run_program(int argc, char* argv[]) {
  file_colours palette;
  std::optional<message> failure = argc < 2
                                       ? read_target_colours(palette)
                                       : read_palette_file(argv[1], palette);
  if (failure) finish(*failure, argv[1]);
  listing_text text;
  list_for_output(palette, text);
  finish(message::colours, text.c_str());
}
