// rid: installs the palette file named by its argument into VQ.EXE.

#include "core/messages.h"
#include "core/target.h"
#include "platform/entry.h"
#include "programs/finish.h"

// The order of the checks decides which message a user sees when several
// things are wrong: memory first, then the target, then the palette file.
void run_program(int argc, char* argv[]) {
  if (argc < 2) finish(message::usage);
  target t;
  if (auto failure = t.open(open_mode::read_write)) finish(*failure);
  finish(install_palette(t, argv[1]));
}
