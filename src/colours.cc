#include "colours.h"

#include <cstdint>
#include <cstdlib>

#include "scan.h"

std::optional<message> read_palette_file(const char* name,
                                         palette_bytes& palette,
                                         palette_read (*read)(os_file,
                                                              palette_bytes&)) {
  os_file palette_file = open_palette(name);
  if (palette_file == no_file) return message::no_palette;
  palette_read got = read(palette_file, palette);
  close_file(palette_file);  // only read: its close cannot lose anything
  if (got == palette_read::failed) return message::palette_unreadable;
  if (got == palette_read::too_short) return message::short_palette;
  return std::nullopt;
}

std::optional<message> read_target_colours(palette_bytes& rgb) {
  auto* block_buffer = static_cast<unsigned char*>(std::malloc(block_size));
  if (!block_buffer) return message::no_memory;
  os_file target = open_target(target_name, open_mode::read_only);
  if (target == no_file) {
    std::free(block_buffer);
    return message::no_target;
  }
  std::int64_t at = 0;
  search found = find_colours(target, block_buffer, rgb, at);
  close_file(target);
  std::free(block_buffer);
  if (found == search::unreadable) return message::target_unreadable;
  if (found == search::none) return message::no_block;
  swap_red_green(rgb);
  return std::nullopt;
}
