// rid: installs the palette file named by its argument into VQ.EXE.

#include "messages.h"
#include "palette.h"
#include "palette_file.h"
#include "program.h"
#include "target.h"

namespace {

message install(target_file& target, const char* palette_name) {
  file_colours palette;
  if (auto failure = read_palette_file(palette_name, palette)) return *failure;
  return patch_target(target.bytes(), target.block_buffer(), palette);
}

}  // namespace

// The order of the checks decides which message a user sees when several
// things are wrong: memory first, then the target, then the palette file.
void run_program(int argc, char* argv[]) {
  if (argc < 2) finish(message::usage);
  const char* palette_name = argv[1];
  target_file target;
  if (auto failure = target.open(open_mode::read_write)) finish(*failure);
  message outcome = install(target, palette_name);
  // The close may be the first to report that the written colours did not
  // reach the file.
  if (!target.close() && outcome == message::rewritten)
    outcome = message::write_failed;
  finish(outcome, palette_name);
}
