// rid-save: keeps the colours of VQ.EXE in a new palette file, so that rid
// can put them back.

#include "core/messages.h"
#include "core/new_palette_file.h"
#include "core/palette.h"
#include "core/target.h"
#include "platform/entry.h"
#include "programs/finish.h"

void run_program(int argc, char* argv[]) {
  finish_if_help(argc, argv, message::save_help);
  if (argc < 2) finish(message::save_usage);
  file_colours palette;
  if (auto failure = read_target_colours(palette)) finish(*failure);
  finish(create_palette_file(argv[1], palette, message::saved));
}
