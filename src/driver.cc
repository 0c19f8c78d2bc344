#include "driver.h"

#include <cstdlib>

#include "messages.h"
#include "palette.h"
#include "platform.h"
#include "scan.h"

namespace {

constexpr char target_name[] = "VQ.EXE";

message install(os_file target_handle, const char* palette_name,
                unsigned char* block_buffer) {
  os_file palette_file = open_palette(palette_name);
  if (palette_file == no_file) return message::no_palette;
  palette_bytes palette{};
  palette_read got = load_palette(palette_file, palette);
  close_file(palette_file);  // only read: its close cannot lose anything
  if (got == palette_read::failed) return message::palette_unreadable;
  if (got == palette_read::too_short) return message::short_palette;
  return patch_target(target_handle, block_buffer, palette);
}

}  // namespace

// The order of the checks decides which message a user sees when several
// things are wrong: memory first, then the target, then the palette file.
void run_installer(int argc, char* argv[]) {
  if (argc < 2) finish(message::usage);
  const char* palette_name = argv[1];

  auto* block_buffer = static_cast<unsigned char*>(std::malloc(block_size));
  if (!block_buffer) finish(message::no_memory);

  os_file target_handle = open_target(target_name);
  if (target_handle == no_file) finish(message::no_target);
  message outcome = install(target_handle, palette_name, block_buffer);
  // The close may be the first to report that the written colours did not
  // reach the file.
  if (!close_file(target_handle) && outcome == message::rewritten)
    outcome = message::write_failed;
  std::free(block_buffer);
  finish(outcome, palette_name);
}
