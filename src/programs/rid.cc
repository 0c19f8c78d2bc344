// rid: installs the palette file named by its argument into VQ.EXE.

#include "core/messages.h"
#include "core/target.h"
#include "platform/entry.h"
#include "platform/started.h"
#include "programs/finish.h"

// The order of the checks decides which message a user sees when several
// things are wrong: memory first, then the target, then the palette file.
// Dropped onto rid.exe, the files come with full names and the current
// folder is Explorer's: VQ.EXE is one of them, in either place, or found
// beside them.
void run_program(int argc, char* argv[]) {
  finish_if_help(argc, argv, message::help);
  if (argc < 2) finish(message::usage);
  target t;
  const char* palette_name = argv[1];
  if (console_of_its_own()) {
    const char* target_name = nullptr;
    if (argc > 2 && names_target(argv[2])) {
      target_name = argv[2];
    } else if (names_target(argv[1])) {
      if (argc < 3) finish(message::usage);
      target_name = argv[1];
      palette_name = argv[2];
    } else {
      found_target found = find_beside(palette_name);
      if (!found.target) finish(message::no_target_in, found.folders);
      target_name = found.target;
    }
    if (auto failure = t.open(open_mode::read_write, target_name))
      finish(*failure);
  } else if (auto failure = t.open(open_mode::read_write)) {
    finish(*failure);
  }
  finish(install_palette(t, palette_name));
}
