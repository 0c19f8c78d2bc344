#include "image/image_file.h"

#include "platform/console.h"
#include "platform/names.h"

namespace {

// Why `name` would not open as `how` asks.
message not_opened(const char* name, open_mode how) {
  if (look_up_name(name) == name_state::free) return message::no_such_file;
  if (how == open_mode::read_write) {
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
  os_file file = open_regular_file(image_.c_str(), how);
  if (file == no_file)
    return outcome{not_opened(image_.c_str(), how), image_.c_str()};
  t.take_holder(file);
  const std::int64_t size = file_size(file);
  if (size < 0) return outcome{message::unreadable, image_.c_str()};
  // A DOS program named alone is VQ.EXE itself, wherever it is, and named
  // so in the messages.
  const bool is_program =
      path_.empty() && kind_of(t.file_bytes(), size) == file_kind::dos_program;
  if (is_program) {
    t.hold(t.file_bytes(), image_.c_str());
    return std::nullopt;
  }
  // The volume's names are Shift_JIS; the user types and reads them in the
  // system's encoding.
  return locator_.locate(t, size, image_, path_, name_encoding(),
                         plain_file::refused);
}
