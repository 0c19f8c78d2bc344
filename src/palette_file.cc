#include "palette_file.h"

#include <cstring>

namespace {

// Read back after the close: some systems report a lost write only there,
// and a DOS emulator on a full disk never does.
bool holds(const char* name, const file_colours& palette) {
  os_file f = open_to_read(name);
  if (f == no_file) return false;
  unsigned char back[palette_size + 1];
  long n = read_next(f, back, sizeof back);
  close_file(f);
  return n == static_cast<long>(palette_size) &&
         std::memcmp(back, palette.bytes.data(), palette_size) == 0;
}

// The temporary file goes; where it cannot, the user is told its name.
outcome give_up(message m, const char* name, const char* temporary) {
  if (!remove_file(temporary)) return {message::temporary_left, temporary};
  return {m, name};
}

}  // namespace

std::optional<message> read_palette(os_file palette_file,
                                    file_colours& palette) {
  long n = read_next(palette_file, palette.bytes.data(), palette.bytes.size());
  if (n < 0) return message::palette_unreadable;
  if (n != static_cast<long>(palette.bytes.size()))
    return message::short_palette;
  return std::nullopt;
}

std::optional<message> read_palette_file(const char* name,
                                         file_colours& palette) {
  os_file palette_file = open_to_read(name);
  if (palette_file == no_file) return message::no_palette;
  std::optional<message> failure = read_palette(palette_file, palette);
  close_file(palette_file);  // only read: its close cannot lose anything
  return failure;
}

outcome create_palette_file(const char* name, const file_colours& palette,
                            message done) {
  switch (look_up_name(name)) {
    case name_state::taken:
      return {message::exists, name};
    case name_state::unusable:
      return {message::cannot_create, name};
    case name_state::free:
      break;
  }
  temporary_file t = create_temporary(name);
  if (t.file == no_file) return {message::cannot_create, name};
  bool written =
      write_at(t.file, palette.bytes.data(), palette.bytes.size(), 0);
  bool closed = close_file(t.file);
  if (!written || !closed || !holds(t.name, palette))
    return give_up(message::save_failed, name, t.name);
  bool existed = false;
  if (!give_name(t.name, name, existed))
    return give_up(existed ? message::exists : message::cannot_create, name,
                   t.name);
  return {done, name};
}
