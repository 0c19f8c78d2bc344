// The palette studio's entry points: the page's worker calls these with the
// files the user opened, by the script's id, size and name, and the core
// does with them what the programs do with files on disk. The page keeps
// no rule of its own: which file is VQ.EXE, what a message says and how a
// level shows are the core's.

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

const message_entry& entry(int m) {
  static const message_entry none = {"", false};
  static const message_entry read = {"read", true};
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
    target_.take_holder(file_of(id, size));
    // A disk image of a kind the core does not know is refused as one,
    // never patched as though it were VQ.EXE itself.
    file_source bytes(file_of(id, size));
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

}  // namespace

extern "C" {

// VQ.EXE's colours, in the palette file's order, as rid-show finds them,
// and where its palette block begins, in VQ.EXE; `exe` may be a disk image
// that holds it, as rid-image reads one, `choice` picking one of several.
EMSCRIPTEN_KEEPALIVE int studio_find(int exe, double size, int choice,
                                     const char* name, unsigned char* rgb,
                                     double* block_at) {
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

// What the file is, by its content and `name` (image_target.h's
// file_kind): 0 none of the kinds, 1 a disk image, 2 a DOS program, 3 a
// disk image of a kind the core does not read.
EMSCRIPTEN_KEEPALIVE int studio_kind(int file, double size, const char* name) {
  file_source bytes(file_of(file, size));
  return static_cast<int>(
      kind_of(bytes, static_cast<std::int64_t>(size), name));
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
