// rid-image: installs the palette file named by its second argument into
// the VQ.EXE inside the disk image named by its first, or prints that
// VQ.EXE's colours as rid-show does. IMAGE::PATH names one VQ.EXE of
// several.

#include "core/messages.h"
#include "core/palette.h"
#include "core/target.h"
#include "image/image_file.h"
#include "platform/entry.h"
#include "programs/finish.h"

// As with rid, memory first, then the image, then the palette file.
void run_program(int argc, char* argv[]) {
  if (argc < 2) finish(message::image_usage);
  const char* palette_name = argc > 2 ? argv[2] : nullptr;
  target t;
  image_file image;
  const open_mode how =
      palette_name ? open_mode::read_write : open_mode::read_only;
  if (auto failure = image.open(t, argv[1], how)) {
    t.close();
    finish(*failure);
  }
  if (palette_name) finish(install_palette(t, palette_name, palette_for_image));
  file_colours palette;
  std::optional<outcome> failure = read_block_colours(t, palette);
  t.close();  // only read: its close cannot lose anything
  if (failure) finish(*failure);
  finish_listing(palette);
}
