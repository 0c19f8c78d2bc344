// rid: installs the palette file named by its argument into VQ.EXE.

#include <cstdlib>

#include "colours.h"
#include "messages.h"
#include "palette.h"
#include "platform.h"
#include "program.h"
#include "scan.h"

namespace {

message install(os_file target_handle, const char* palette_name,
                unsigned char* block_buffer) {
  palette_bytes palette{};
  if (auto failure = read_palette_file(palette_name, palette, load_palette))
    return *failure;
  return patch_target(target_handle, block_buffer, palette);
}

}  // namespace

// The order of the checks decides which message a user sees when several
// things are wrong: memory first, then the target, then the palette file.
void run_program(int argc, char* argv[]) {
  if (argc < 2) finish(message::usage);
  const char* palette_name = argv[1];

  auto* block_buffer = static_cast<unsigned char*>(std::malloc(block_size));
  if (!block_buffer) finish(message::no_memory);

  os_file target_handle = open_target(target_name, open_mode::read_write);
  if (target_handle == no_file) finish(message::no_target);
  message outcome = install(target_handle, palette_name, block_buffer);
  // The close may be the first to report that the written colours did not
  // reach the file.
  if (!close_file(target_handle) && outcome == message::rewritten)
    outcome = message::write_failed;
  std::free(block_buffer);
  finish(outcome, palette_name);
}
