// rid-show: prints the 16 colours of VQ.EXE, or of the palette file named by
// its argument, one a line, red, green and blue in hex.

#include <optional>

#include "core/messages.h"
#include "core/palette.h"
#include "core/palette_file.h"
#include "core/target.h"
#include "platform/entry.h"
#include "platform/started.h"
#include "programs/finish.h"

namespace {

// The colours of the VQ.EXE that `name` names, found as rid finds them.
std::optional<outcome> read_named_target(const char* name,
                                         file_colours& palette) {
  target t;
  if (auto failure = t.open(open_mode::read_only, name)) return failure;
  std::optional<outcome> failure = read_block_colours(t, palette);
  t.close();  // only read: its close cannot lose anything
  return failure;
}

}  // namespace

// Dropped onto rid-show.exe, VQ.EXE shows its colours, as any palette file.
void run_program(int argc, char* argv[]) {
  finish_if_help(argc, argv, message::show_help);
  file_colours palette;
  std::optional<outcome> failure;
  if (argc < 2)
    failure = read_target_colours(palette);
  else if (console_of_its_own() && names_target(argv[1]))
    failure = read_named_target(argv[1], palette);
  else
    failure = read_palette_file(argv[1], palette);
  if (failure) finish(*failure);
  finish_listing(palette);
}
