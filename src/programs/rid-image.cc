// rid-image: installs the palette file named by its second argument into
// the VQ.EXE inside the disk image named by its first, or prints that
// VQ.EXE's colours as rid-show does. IMAGE::PATH names one VQ.EXE of
// several.

#include "core/messages.h"
#include "core/palette.h"
#include "core/palette_file.h"
#include "core/target.h"
#include "image/image_file.h"
#include "platform/entry.h"
#include "programs/finish.h"

namespace {

outcome install(target& t, const char* palette_name) {
  file_colours palette;
  if (auto failure = read_palette_file(palette_name, palette)) return *failure;
  return patch_target(t, palette);
}

}  // namespace

// As with rid, memory first, then the image, then the palette file.
void run_program(int argc, char* argv[]) {
  if (argc < 2) finish(message::image_usage);
  const char* palette_name = argc > 2 ? argv[2] : nullptr;
  target t;
  image_file image;
  if (auto failure = image.open(
          t, argv[1],
          palette_name ? open_mode::read_write : open_mode::read_only)) {
    t.close();
    finish(*failure);
  }
  if (!palette_name) {
    file_colours palette;
    std::optional<outcome> failure = read_block_colours(t, palette);
    t.close();  // only read: its close cannot lose anything
    if (failure) finish(*failure);
    finish_listing(palette);
  }
  outcome done = install(t, palette_name);
  // The close may be the first to report that the written colours did not
  // reach the image.
  if (!t.close() && done.kind == message::rewritten)
    done.kind = message::write_failed;
  finish(done);
}
