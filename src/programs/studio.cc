// The palette studio's entry points: the page's worker calls these with the
// files the user opened, by the script's id, size and name, and the core
// does with them what the programs do with files on disk. The page keeps
// no rule of its own: which file is VQ.EXE, how a file is read as a
// palette, what a picture is, what a message says, how a level shows and
// what a colour code means are the core's.

#include <emscripten.h>

#include <cstring>
#include <optional>
#include <string>

#include "core/colour_list.h"
#include "core/listing.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/palette_file.h"
#include "core/sha256.h"
#include "core/target.h"
#include "image/image_target.h"
#include "platform/web/page_file.h"

namespace {

struct message_entry {
  const char* name;
  bool succeeded;
};

constexpr message_entry messages[] = {
#define MESSAGE(name, status, text, romaji) \
  {#name, status_##status == status_success},
#include "core/messages.def"
#undef MESSAGE
};

constexpr int message_count = sizeof messages / sizeof messages[0];

// The page's own outcome, past the messages: the colours were read. No
// program prints anything for it.
constexpr int read_id = message_count;
// Nor for a file of no bytes at all, given as VQ.EXE: it is no program.
constexpr int empty_id = message_count + 1;

const message_entry& entry(int m) {
  static const message_entry none = {"", false};
  static const message_entry read = {"read", true};
  static const message_entry empty = {"empty", false};
  if (m == read_id) return read;
  if (m == empty_id) return empty;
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

// The last outcome's message, in UTF-8, as the programs print it.
std::string said;

// The outcome as the page's id for it, its message kept for studio_said.
int answer(const outcome& o) {
  const message_text text(o, text_encoding::unicode);
  said.assign(text.head()).append(text.subject()).append(text.tail());
  return static_cast<int>(o.kind);
}

// The failure's id, or read_id with the colours given back.
int answer(const std::optional<outcome>& failure, const file_colours& palette,
           unsigned char* rgb) {
  if (failure) return answer(*failure);
  said.clear();
  std::memcpy(rgb, palette.bytes.data(), palette_size);
  return read_id;
}

// The paths inside the image of the last file given as VQ.EXE: the one
// used, or every one where it holds several; none for VQ.EXE itself.
std::string found_paths;

// The file the page was given as VQ.EXE, `name` to the user, located as
// rid-image locates one in an image, `choice` picking one of several; a
// file that holds no disk is VQ.EXE itself.
class given_target {
 public:
  given_target(int id, double size, const char* name, int choice) {
    if (!target_.take_block()) {
      failure_ = outcome{message::no_memory};
      return;
    }
    const os_file file = file_of(id, size);
    target_.take_holder(file);
    // A disk image of a kind the core does not know is refused as one,
    // never patched as though it were VQ.EXE itself.
    file_source bytes(file);
    const plain_file plain = kind_of(bytes, static_cast<std::int64_t>(size),
                                     name) == file_kind::unknown_image
                                 ? plain_file::refused
                                 : plain_file::is_target;
    failure_ = locator_.locate(target_, static_cast<std::int64_t>(size), name,
                               "", text_encoding::unicode, plain, choice);
    found_paths.clear();
    for (const std::string& path : locator_.paths())
      found_paths += path + "\n";
  }
  const std::optional<outcome>& failure() const { return failure_; }
  target& bytes() { return target_; }

 private:
  target target_;
  image_locator locator_;
  std::optional<outcome> failure_;
};

// A picture by its signature, whatever the file is named or typed: the
// kinds the emulators save screenshots as.
enum class picture_form { none, png, gif, bmp, jpeg };

picture_form picture_of(const unsigned char* head, std::size_t n) {
  const auto starts = [&](const char* signature, std::size_t length) {
    return n >= length && std::memcmp(head, signature, length) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return picture_form::png;
  if (starts("GIF8", 4)) return picture_form::gif;
  if (starts("BM", 2)) return picture_form::bmp;
  if (starts("\xff\xd8\xff", 3)) return picture_form::jpeg;
  return picture_form::none;
}

// What the page takes a file to be, by its content and `name`: 0 none of
// the kinds, 1 a disk image, 2 a DOS program, 3 a disk image of a kind the
// core does not read (image_target.h's file_kind), 4 a picture, 5 a zip
// archive, which is how palettes and games are often passed around.
constexpr int picture_code = 4;
constexpr int zip_code = 5;
// Past the kinds, for a file given as a palette: no bytes at all, and
// bytes of none of the kinds.
constexpr int empty_code = 6;
constexpr int other_code = 7;
int kind_code(os_file file, double size, const char* name) {
  file_source bytes(file);
  const file_kind kind = kind_of(bytes, static_cast<std::int64_t>(size), name);
  if (kind != file_kind::other) return static_cast<int>(kind);
  unsigned char head[8];
  const long got = read_at(file, head, sizeof head, 0);
  if (got <= 0) return 0;
  const auto n = static_cast<std::size_t>(got);
  if (picture_of(head, n) != picture_form::none) return picture_code;
  // A local file's header, or the end record of an empty archive.
  if (n >= 4 && head[0] == 'P' && head[1] == 'K' &&
      ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)))
    return zip_code;
  return 0;
}

// Text as a list is written: printable bytes, tabs, line ends and the
// escapes of rid-show's swatches.
bool is_text(const unsigned char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = bytes[i];
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != 0x1b)
      return false;
  }
  return true;
}

// Whether all of `file` is text, read a slice at a time; false where it
// cannot be read.
bool all_text(os_file file, double size) {
  static unsigned char slice[64 << 10];
  for (std::int64_t at = 0; at < static_cast<std::int64_t>(size);) {
    const long got = read_at(file, slice, sizeof slice, at);
    if (got <= 0 || !is_text(slice, static_cast<std::size_t>(got)))
      return false;
    at += got;
  }
  return true;
}

}  // namespace

extern "C" {

// VQ.EXE's colours, in the palette file's order, as rid-show finds them,
// and where its palette block begins, in VQ.EXE; `exe` may be a disk image
// that holds it, as rid-image reads one, `choice` picking one of several.
EMSCRIPTEN_KEEPALIVE int studio_find(int exe, double size, int choice,
                                     const char* name, unsigned char* rgb,
                                     double* block_at) {
  if (size == 0) {
    said.clear();
    return empty_id;
  }
  given_target given(exe, size, name, choice);
  if (given.failure()) return answer(*given.failure());
  file_colours palette;
  std::int64_t at = 0;
  std::optional<outcome> failure =
      read_block_colours(given.bytes(), palette, &at);
  *block_at = static_cast<double>(at);
  return answer(failure, palette, rgb);
}

// Installs the colours into VQ.EXE, or into the one inside the disk image,
// as rid and rid-image do; the script keeps what is written.
EMSCRIPTEN_KEEPALIVE int studio_patch(int exe, double size, int choice,
                                      const char* name,
                                      const unsigned char* rgb) {
  given_target given(exe, size, name, choice);
  if (given.failure()) return answer(*given.failure());
  return answer(patch_target(given.bytes(), colours_from(rgb)));
}

// What the file is, by its content and `name`, as kind_code says.
EMSCRIPTEN_KEEPALIVE int studio_kind(int file, double size, const char* name) {
  return kind_code(file_of(file, size), size, name);
}

// How a file given as a palette is read, told by its content whatever its
// name: 0 as a list, as rid-make reads text; 1 as a swatch file, the one
// binary list; 2 as a palette file, as rid reads one: 48 bytes whatever
// they are, or fewer, which it refuses. Any other file is refused as 2 +
// what it is: its kind_code (3 to 7), 8 for no bytes and 9 for more bytes
// of none of the kinds, whose first 48 would be colours only by chance. A
// file that cannot be read is read as a palette file, which then says so.
EMSCRIPTEN_KEEPALIVE int studio_palette_reading(int file, double size) {
  if (size == 0) return 2 + empty_code;
  const os_file f = file_of(file, size);
  char head[4];
  const long got = read_at(f, head, sizeof head, 0);
  if (got > 0 && is_swatch_file(head, static_cast<std::size_t>(got))) return 1;
  if (all_text(f, size)) return 0;
  if (size == palette_size) return 2;
  char first;
  if (read_at(f, &first, 1, 0) != 1) return 2;
  const int kind = kind_code(f, size, "");
  if (kind) return 2 + kind;
  // Short of 48, it is a palette file cut short, which the core says.
  return size < palette_size ? 2 : 2 + other_code;
}

// The form of the picture that begins with the `n` bytes `head`: 0 none,
// 1 PNG, 2 GIF, 3 BMP, 4 JPEG.
EMSCRIPTEN_KEEPALIVE int studio_picture_form(int n, const unsigned char* head) {
  return static_cast<int>(picture_of(head, static_cast<std::size_t>(n)));
}

// A colour code typed alone, as rid-make reads one in a list: 1 with its
// levels in `rgb`, else 0.
EMSCRIPTEN_KEEPALIVE int studio_colour_code(const char* code,
                                            unsigned char* rgb) {
  return read_colour_code(code, rgb) ? 1 : 0;
}

// The paths found by the last call given a file as VQ.EXE, a line each, in
// UTF-8.
EMSCRIPTEN_KEEPALIVE const char* studio_paths() {
  return found_paths.c_str();
}

// The last call's message in UTF-8, its subject in place, as the programs
// print it; empty after colours were read.
EMSCRIPTEN_KEEPALIVE const char* studio_said() {
  return said.c_str();
}

// The words of message `m` said of `subject`, as studio_said gives them:
// for a file the page could not hand to the core at all.
EMSCRIPTEN_KEEPALIVE const char* studio_say(int m, const char* subject) {
  said.clear();
  if (m >= 0 && m < message_count)
    answer(outcome{static_cast<message>(m), subject});
  return said.c_str();
}

// A palette file's colours, as rid reads them.
EMSCRIPTEN_KEEPALIVE int studio_read_palette(int file, double size,
                                             const char* name,
                                             unsigned char* rgb) {
  file_colours palette;
  return answer(read_palette(file_of(file, size), name, palette), palette, rgb);
}

// Colours written as text, as rid-make reads them; `line` for a refusal
// that names one.
EMSCRIPTEN_KEEPALIVE int studio_read_list(int text, double size,
                                          const char* name, unsigned char* rgb,
                                          int* line) {
  file_colours palette;
  list_outcome got = read_colour_list(file_of(text, size), palette);
  *line = static_cast<int>(got.line);
  std::optional<outcome> failure;
  if (got.fault != list_fault::none)
    failure = outcome{refusal_of(got.fault), name, got.line};
  return answer(failure, palette, rgb);
}

// rid-show's listing of the colours, as redirected.
EMSCRIPTEN_KEEPALIVE const char* studio_listing(const unsigned char* rgb) {
  static listing_text text;
  text = listing_text();
  list_colours(colours_from(rgb), output::redirected, text);
  return text.c_str();
}

// The program's levels: the brightest it shows, each as 24-bit colour
// shows it, and the one nearest a 0-255 value.
EMSCRIPTEN_KEEPALIVE int studio_brightest() {
  return brightest;
}
EMSCRIPTEN_KEEPALIVE int studio_shown_level(int v) {
  return shown_level(static_cast<unsigned char>(v));
}
EMSCRIPTEN_KEEPALIVE int studio_nearest_level(int v) {
  return nearest_level(static_cast<unsigned>(v));
}

// A file's SHA-256, over the slices the worker reads in turn: one file at a
// time, as the hashing worker takes them.
sha256 file_hash;
EMSCRIPTEN_KEEPALIVE void studio_sha256_start() {
  file_hash = sha256();
}
EMSCRIPTEN_KEEPALIVE void studio_sha256_update(const unsigned char* bytes,
                                               double n) {
  file_hash.update(bytes, static_cast<std::size_t>(n));
}
EMSCRIPTEN_KEEPALIVE void studio_sha256_final(unsigned char* digest) {
  file_hash.final(digest);
}

EMSCRIPTEN_KEEPALIVE const char* studio_message_name(int m) {
  return entry(m).name;
}

EMSCRIPTEN_KEEPALIVE int studio_succeeded(int m) {
  return entry(m).succeeded ? 1 : 0;
}

}  // extern "C"

int main() {}
