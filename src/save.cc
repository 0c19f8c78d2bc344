// rid-save: keeps the colours of VQ.EXE in a new palette file, so that rid
// can put them back.

#include "colours.h"
#include "messages.h"
#include "palette.h"
#include "platform.h"
#include "program.h"

void run_program(int argc, char* argv[]) {
  if (argc < 2) finish(message::save_usage);
  const char* name = argv[1];

  palette_bytes rgb{};
  if (auto failure = read_target_colours(rgb)) finish(*failure);

  bool existed = false;
  os_file file = create_file(name, existed);
  if (file == no_file)
    finish(existed ? message::exists : message::cannot_create, name);
  bool written = write_at(file, rgb.data(), rgb.size(), 0);
  // The close may be the first to report that the bytes did not reach the
  // file. Half a palette file must not be left to install later.
  bool closed = close_file(file);
  if (!written || !closed) {
    remove_file(name);
    finish(message::save_failed, name);
  }
  finish(message::saved, name);
}
