#include "core/palette_file.h"

std::optional<outcome> read_palette(os_file palette_file, const char* name,
                                    file_colours& palette) {
  long n = read_next(palette_file, palette.bytes.data(), palette.bytes.size());
  if (n < 0) return outcome{message::unreadable, name};
  if (n != static_cast<long>(palette.bytes.size()))
    return outcome{message::short_palette, name};
  return std::nullopt;
}

std::optional<outcome> read_palette_file(const char* name,
                                         file_colours& palette,
                                         palette_rule rule, target* t) {
  os_file palette_file = open_to_read(name);
  if (palette_file == no_file) return outcome{message::no_such_file, name};
  std::optional<outcome> failure = read_palette(palette_file, name, palette);
  if (!failure && rule) failure = rule(palette_file, name, *t);
  close_file(palette_file);  // only read: its close cannot lose anything
  return failure;
}
