#include "driver.h"

#include <cstdlib>

#include "messages.h"
#include "palette.h"
#include "platform.h"
#include "scan.h"

namespace {
constexpr char target_name[] = "VQ.EXE";
}

// The order of the checks decides which message a user sees when several
// things are wrong: memory first, then the target, then the palette file.
void run_installer(int argc, char* argv[]) {
  if (argc < 2) finish(message::usage);
  const char* palette_name = argv[1];

  auto* block_buffer = static_cast<unsigned char*>(std::malloc(block_size));
  if (!block_buffer) finish(message::no_memory);

  os_file target_handle = open_target(target_name);
  if (target_handle == no_file) finish(message::no_target);

  os_file palette_file = open_palette(palette_name);
  if (palette_file == no_file) finish(message::no_palette, palette_name);

  palette_bytes palette{};
  if (!load_palette(palette_file, palette))
    finish(message::short_palette, palette_name);

  finish(patch_target(target_handle, block_buffer, palette));
}
