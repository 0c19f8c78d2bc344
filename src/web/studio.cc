// The palette studio's entry points: the page's worker calls these with the
// files the user opened, by the script's id and size, and the core does
// with them what the programs do with files on disk.

#include <emscripten.h>

#include <cstring>
#include <optional>

#include "byte_source.h"
#include "colour_list.h"
#include "listing.h"
#include "messages.h"
#include "page-file.h"
#include "palette.h"
#include "palette_file.h"
#include "scan.h"
#include "target.h"

namespace {

struct message_entry {
  const char* name;
  bool succeeded;
  const char* text;
};

// The programs' own table: the page shows the same words.
constexpr message_entry messages[] = {
#define MESSAGE(name, status, text, romaji) \
  {#name, status_##status == status_success, text},
#include "messages.def"
#undef MESSAGE
};

constexpr int message_count = sizeof messages / sizeof messages[0];

// The page's own outcome, past the messages: the colours were read. No
// program prints anything for it.
constexpr int read_id = message_count;

int id(message m) {
  return static_cast<int>(m);
}

const message_entry& entry(int m) {
  static const message_entry none = {"", false, ""};
  static const message_entry read = {"read", true, ""};
  if (m == read_id) return read;
  return m >= 0 && m < message_count ? messages[m] : none;
}

os_file file_of(int id, double size) {
  return open_page_file(id, static_cast<std::int64_t>(size));
}

file_colours colours_from(const unsigned char* rgb) {
  file_colours palette;
  std::memcpy(palette.bytes.data(), rgb, palette_size);
  return palette;
}

// The outcome's message, with the colours given back where they were read.
int answer(const std::optional<message>& failure, const file_colours& palette,
           unsigned char* rgb) {
  if (failure) return id(*failure);
  std::memcpy(rgb, palette.bytes.data(), palette_size);
  return read_id;
}

unsigned char block_buffer[block_size];

}  // namespace

extern "C" {

// VQ.EXE's colours, in the palette file's order, as rid-show finds them,
// and where its palette block begins.
EMSCRIPTEN_KEEPALIVE int studio_find(int exe, double size, unsigned char* rgb,
                                     double* block_at) {
  file_source exe_bytes(file_of(exe, size));
  file_colours palette;
  std::int64_t at = 0;
  int id = answer(read_block_colours(exe_bytes, block_buffer, palette, &at),
                  palette, rgb);
  *block_at = static_cast<double>(at);
  return id;
}

// Installs the colours into VQ.EXE as rid does; the script keeps what is
// written.
EMSCRIPTEN_KEEPALIVE int studio_patch(int exe, double size,
                                      const unsigned char* rgb) {
  file_source exe_bytes(file_of(exe, size));
  return id(patch_target(exe_bytes, block_buffer, colours_from(rgb)));
}

// A palette file's colours, as rid reads them.
EMSCRIPTEN_KEEPALIVE int studio_read_palette(int file, double size,
                                             unsigned char* rgb) {
  file_colours palette;
  return answer(read_palette(file_of(file, size), palette), palette, rgb);
}

// Colours written as text, as rid-make reads them; `line` for a refusal
// that names one.
EMSCRIPTEN_KEEPALIVE int studio_read_list(int text, double size,
                                          unsigned char* rgb, int* line) {
  file_colours palette;
  list_outcome got = read_colour_list(file_of(text, size), palette);
  *line = static_cast<int>(got.line);
  std::optional<message> failure;
  if (got.fault != list_fault::none) failure = refusal_of(got.fault);
  return answer(failure, palette, rgb);
}

// rid-show's listing of the colours, as redirected.
EMSCRIPTEN_KEEPALIVE const char* studio_listing(const unsigned char* rgb) {
  static listing_text text;
  text = listing_text();
  list_colours(colours_from(rgb), output::redirected, text);
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* studio_message_name(int m) {
  return entry(m).name;
}

// The message in UTF-8, "%s" standing for the file's name.
EMSCRIPTEN_KEEPALIVE const char* studio_message(int m) {
  return entry(m).text;
}

EMSCRIPTEN_KEEPALIVE int studio_succeeded(int m) {
  return entry(m).succeeded ? 1 : 0;
}

}  // extern "C"

int main() {}
