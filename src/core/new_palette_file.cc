#include "core/new_palette_file.h"

#include "core/byte_source.h"
#include "platform/files.h"
#include "platform/names.h"

namespace {

// Read back after the close: some systems report a lost write only there,
// and a DOS emulator on a full disk never does. The file holds the colours
// and nothing after them.
bool holds(const char* name, const file_colours& palette) {
  os_file f = open_to_read(name);
  if (f == no_file) return false;
  file_source file(f);
  unsigned char past;
  bool held = reads_back(file, palette.bytes.data(), palette_size, 0) &&
              file.read_at(&past, 1, palette_size) == 0;
  close_file(f);
  return held;
}

// The temporary file goes; where it cannot, the user is told its name.
outcome give_up(message m, const char* name, const char* temporary) {
  if (!remove_file(temporary)) return {message::temporary_left, temporary};
  return {m, name};
}

}  // namespace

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
