// The palette studio's entry points: the page's worker calls these with the
// files the user opened, by the script's id and size, and the core does
// with them what the programs do with files on disk.

#include <emscripten.h>

#include <cstring>
#include <optional>
#include <string>

#include "byte_source.h"
#include "colour_list.h"
#include "image_target.h"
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

// The paths inside the image of the last file opened as VQ.EXE: the one
// used, or every one where it holds several; none for VQ.EXE itself.
std::string found_paths;

// The VQ.EXE in the file the page opened as VQ.EXE: the file itself, or,
// where the file is a disk image, the VQ.EXE inside it that the user chose
// (`choice`, an index into the image's several) or its only one.
class opened_target {
 public:
  opened_target(int id, double size, int choice)
      : file_(file_of(id, size)),
        image_(file_, static_cast<std::int64_t>(size)) {
    search_ = image_.find("");
    if (search_ == image_search::several && choice >= 0)
      search_ = image_.take(static_cast<std::size_t>(choice));
    found_paths.clear();
    for (const std::string& path : image_.paths())
      found_paths += path + "\n";
  }

  // VQ.EXE's bytes; none where the image holds none to use.
  byte_source* bytes() {
    if (search_ == image_search::found) return &image_.bytes();
    return search_ == image_search::not_an_image ? &file_ : nullptr;
  }

  // The outcome's message, as the page says it of this VQ.EXE.
  int said(message m) const {
    return id(search_ == image_search::found ? in_image(m) : m);
  }
  int failure() const { return id(image_failure(search_)); }

 private:
  file_source file_;
  image_target image_;
  image_search search_ = image_search::not_an_image;
};

}  // namespace

extern "C" {

// VQ.EXE's colours, in the palette file's order, as rid-show finds them,
// and where its palette block begins, in VQ.EXE; `exe` may be a disk image
// that holds it, as rid-image reads one, `choice` picking one of several.
EMSCRIPTEN_KEEPALIVE int studio_find(int exe, double size, int choice,
                                     unsigned char* rgb, double* block_at) {
  opened_target target(exe, size, choice);
  byte_source* bytes = target.bytes();
  if (!bytes) return target.failure();
  file_colours palette;
  std::int64_t at = 0;
  std::optional<message> failure =
      read_block_colours(*bytes, block_buffer, palette, &at);
  *block_at = static_cast<double>(at);
  return failure ? target.said(*failure) : answer(failure, palette, rgb);
}

// Installs the colours into VQ.EXE, or into the one inside the disk image,
// as rid and rid-image do; the script keeps what is written.
EMSCRIPTEN_KEEPALIVE int studio_patch(int exe, double size, int choice,
                                      const unsigned char* rgb) {
  opened_target target(exe, size, choice);
  byte_source* bytes = target.bytes();
  if (!bytes) return target.failure();
  return target.said(patch_target(*bytes, block_buffer, colours_from(rgb)));
}

// The paths found by the last call given a file as VQ.EXE, a line each, as
// the image's volume stores them.
EMSCRIPTEN_KEEPALIVE const char* studio_paths() {
  return found_paths.c_str();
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
