// rid: installs the palette file named by its argument into VQ.EXE.

#include "core/messages.h"
#include "core/palette.h"
#include "core/palette_file.h"
#include "core/target.h"
#include "platform/entry.h"
#include "programs/finish.h"

namespace {

outcome install(target& t, const char* palette_name) {
  file_colours palette;
  if (auto failure = read_palette_file(palette_name, palette)) return *failure;
  return patch_target(t, palette);
}

}  // namespace

// The order of the checks decides which message a user sees when several
// things are wrong: memory first, then the target, then the palette file.
void run_program(int argc, char* argv[]) {
  if (argc < 2) finish(message::usage);
  target t;
  if (auto failure = t.open(open_mode::read_write)) finish(*failure);
  outcome done = install(t, argv[1]);
  // The close may be the first to report that the written colours did not
  // reach the file.
  if (!t.close() && done.kind == message::rewritten)
    done.kind = message::write_failed;
  finish(done);
}
