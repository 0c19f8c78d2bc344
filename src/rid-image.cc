// rid-image: installs the palette file named by its second argument into
// the VQ.EXE inside the disk image named by its first, or prints that
// VQ.EXE's colours as rid-show does. IMAGE::PATH names one VQ.EXE of
// several.

#include <cstdlib>
#include <string>

#include "image_target.h"
#include "listing.h"
#include "messages.h"
#include "palette.h"
#include "palette_file.h"
#include "platform.h"
#include "program.h"
#include "scan.h"
#include "shift_jis.h"
#include "target.h"

namespace {

// The argument's image and, after its last "::", the path inside it.
struct image_name {
  std::string image;
  std::string path;
};

image_name split(const std::string& arg) {
  std::size_t at = arg.rfind("::");
  if (at == std::string::npos) return {arg, ""};
  return {arg.substr(0, at), arg.substr(at + 2)};
}

// Why the image would not open as asked.
message not_opened(const char* name, open_mode how) {
  if (look_up_name(name) == name_state::free) return message::no_such_file;
  if (how == open_mode::read_write) {
    os_file f = open_regular_file(name, open_mode::read_only);
    if (f != no_file) {
      close_file(f);
      return message::image_not_rewritable;
    }
  }
  return message::image_unreadable;
}

// The work on the open image: what to report, and in `shown` what its
// "%s" stands for (a name, or the listing).
message run_on(os_file file, const image_name& name, const char* palette_name,
               unsigned char* block_buffer, std::string& shown) {
  shown = name.image;
  const std::int64_t size = file_size(file);
  if (size < 0) return message::image_unreadable;
  file_source source(file);
  image_target target(source, size);
  // The volume's names are Shift_JIS; the user types and reads them in the
  // system's encoding.
  const text_encoding names = name_encoding();
  image_search found = target.find(to_shift_jis(name.path, names));
  const auto named = [&](const std::string& path) {
    return name.image + "::" + from_shift_jis(path, names);
  };
  if (found == image_search::several) {
    shown.clear();
    for (const std::string& path : target.paths())
      shown += "  " + named(path) + "\n";
    return message::several_targets;
  }
  if (found == image_search::not_found) shown = name.image + "::" + name.path;
  if (found != image_search::found) return image_failure(found);
  shown = named(target.paths().front());

  if (!palette_name) {
    file_colours palette;
    if (auto failure =
            read_block_colours(target.bytes(), block_buffer, palette))
      return in_image(*failure);
    listing_text text;
    list_for_output(palette, text);
    shown = text.c_str();
    return message::colours;
  }
  file_colours palette;
  if (auto failure = read_palette_file(palette_name, palette)) {
    shown = palette_name;
    return *failure;
  }
  return in_image(patch_target(target.bytes(), block_buffer, palette));
}

}  // namespace

// As with rid, memory first, then the image, then the palette file.
void run_program(int argc, char* argv[]) {
  if (argc < 2) finish(message::image_usage);
  const image_name name = split(argv[1]);
  const char* palette_name = argc > 2 ? argv[2] : nullptr;
  auto* block_buffer = static_cast<unsigned char*>(std::malloc(block_size));
  if (!block_buffer) finish(message::no_memory);
  const open_mode how =
      palette_name ? open_mode::read_write : open_mode::read_only;
  os_file file = open_regular_file(name.image.c_str(), how);
  if (file == no_file)
    finish(not_opened(name.image.c_str(), how), name.image.c_str());
  static std::string shown;
  message outcome = run_on(file, name, palette_name, block_buffer, shown);
  std::free(block_buffer);
  // The close may be the first to report that the written colours did not
  // reach the image.
  if (!close_file(file) && outcome == message::image_rewritten)
    outcome = message::image_write_failed;
  finish(outcome, shown.c_str());
}
