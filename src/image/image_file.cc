#include "image/image_file.h"

#include "core/dos_program.h"
#include "platform/console.h"
#include "platform/names.h"

namespace {

// Why `name` would not open as `how` asks.
message not_opened(const char* name, open_mode how) {
  if (look_up_name(name) == name_state::free) return message::no_such_file;
  if (how == open_mode::read_write) {
    // A second try, read-only, tells an image that merely can't be written from one that can't be
    // opened at all.
    os_file f = open_regular_file(name, open_mode::read_only);
    if (f != no_file) {
      close_file(f);
      return message::image_read_only;
    }
  }
  return message::unreadable;
}

}  // namespace

std::optional<outcome> image_file::open(target& t, const char* argument,
                                        open_mode how) {
  const std::string arg = argument;
  const std::size_t at = arg.rfind("::");
  image_ = at == std::string::npos ? arg : arg.substr(0, at);
  path_ = at == std::string::npos ? "" : arg.substr(at + 2);
  if (!t.take_block()) return outcome{message::no_memory};
  bool in_use = false;
  os_file file = how == open_mode::read_write
                     ? open_held_file(image_.c_str(), in_use)
                     : open_regular_file(image_.c_str(), how);
  if (in_use) return outcome{message::image_in_use, image_.c_str()};
  if (file == no_file)
    return outcome{not_opened(image_.c_str(), how), image_.c_str()};
  t.take_holder(file);
  const std::int64_t size = file_size(file);
  if (size < 0) return outcome{message::unreadable, image_.c_str()};
  // A DOS program named alone is VQ.EXE itself, wherever it is, and named
  // so in the messages.
  unsigned char head[2];
  const long got = t.file_bytes().read_at(head, sizeof head, 0);
  if (path_.empty() && got > 0 &&
      is_dos_program(head, static_cast<std::size_t>(got))) {
    t.hold(t.file_bytes(), image_.c_str());
    return std::nullopt;
  }
  // The volume's names are Shift_JIS; the user types and reads them in the
  // system's encoding.
  return locator_.locate(t, size, image_, path_, name_encoding(),
                         plain_file::refused);
}

std::optional<outcome> palette_for_image(os_file palette_file, const char* name,
                                         target& t) {
  // Names tell files apart only on DOS, which has no rid-image.
  if (same_file(palette_file, name, t.file(), name))
    return outcome{message::palette_is_own_image, name};
  file_source palette(palette_file);
  switch (kind_of(palette, file_size(palette_file))) {
    case file_kind::dos_program:
      return outcome{message::palette_is_program, name};
    case file_kind::disk_image:
    case file_kind::unknown_image:
      return outcome{message::palette_is_image, name};
    case file_kind::other:
      break;
  }
  return std::nullopt;
}
