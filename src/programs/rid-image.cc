// rid-image: installs the palette file named by its second argument into
// the VQ.EXE inside the disk image named by its first, or prints that
// VQ.EXE's colours as rid-show does. IMAGE::PATH names one VQ.EXE of
// several; a DOS program named alone is VQ.EXE itself.

#include <utility>

#include "core/byte_source.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/target.h"
#include "image/image_file.h"
#include "image/image_target.h"
#include "platform/entry.h"
#include "platform/files.h"
#include "platform/started.h"
#include "programs/finish.h"

namespace {

// Whether the file `name` holds a disk or is a DOS program, by its bytes.
bool holds_vq(const char* name) {
  os_file f = open_to_read(name);
  if (f == no_file) return false;
  file_source bytes(f);
  const file_kind kind = kind_of(bytes, file_size(f));
  close_file(f);  // only read: its close cannot lose anything
  return kind == file_kind::disk_image || kind == file_kind::dos_program;
}

}  // namespace

// As with rid, memory first, then the image, then the palette file. A drop
// gives the image and the palette file in either order: what they hold
// tells them apart.
void run_program(int argc, char* argv[]) {
  finish_if_help(argc, argv, message::image_help);
  if (argc < 2) finish(message::image_usage);
  if (argc > 2 && console_of_its_own() && !holds_vq(argv[1]) &&
      holds_vq(argv[2]))
    std::swap(argv[1], argv[2]);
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
