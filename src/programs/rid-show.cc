// rid-show: prints the 16 colours of VQ.EXE, or of the palette file named by
// its argument, one a line, red, green and blue in hex.

#include "core/messages.h"
#include "core/palette.h"
#include "core/palette_file.h"
#include "core/target.h"
#include "platform/entry.h"
#include "programs/finish.h"

void run_program(int argc, char* argv[]) {
  file_colours palette;
  std::optional<outcome> failure = argc < 2
                                       ? read_target_colours(palette)
                                       : read_palette_file(argv[1], palette);
  if (failure) finish(*failure);
  finish_listing(palette);
}
