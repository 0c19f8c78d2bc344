// rid-make: makes a palette file from the 16 colours written in a text
// file: rid-show's listing, hex colour codes, a GIMP or a JASC palette.

#include <optional>

#include "core/colour_list.h"
#include "core/messages.h"
#include "core/new_palette_file.h"
#include "core/palette.h"
#include "platform/entry.h"
#include "platform/files.h"
#include "programs/finish.h"
#include "programs/other_file.h"

void run_program(int argc, char* argv[]) {
  finish_if_help(argc, argv, message::make_help);
  if (argc < 3) finish(message::make_usage);
  const char* list_name = argv[1];
  os_file list = open_to_read(list_name);
  if (list == no_file) finish(message::no_such_file, list_name);
  file_colours palette;
  list_outcome got = read_colour_list(list, palette);
  // A program or a disk image is no list at all: saying which tells more
  // than its first line does.
  std::optional<message> other;
  if (got.fault != list_fault::none) other = other_file_refusal(list);
  close_file(list);  // only read: its close cannot lose anything
  if (other) finish(*other, list_name);
  if (got.fault != list_fault::none)
    finish({refusal_of(got.fault), list_name, got.line, got.text});
  finish(create_palette_file(argv[2], palette, message::made));
}
