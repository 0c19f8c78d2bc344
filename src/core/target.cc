#include "core/target.h"

#include <cstdlib>

#include "core/palette_file.h"
#include "core/scan.h"

bool names_target(const char* name) {
  const char* last = name;
  for (const char* c = name; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') last = c + 1;
  const char* t = target_name;
  for (; *last && *t; ++last, ++t)
    if (ascii_upper(*last) != *t) return false;
  return *last == *t;
}

target::~target() {
  close();
}

bool target::take_block() {
  block_buffer_ = static_cast<unsigned char*>(std::malloc(block_size));
  return block_buffer_ != nullptr;
}

std::optional<outcome> target::open(open_mode how, const char* name) {
  if (!take_block()) return outcome{message::no_memory};
  file_ = file_source(open_regular_file(name ? name : target_name, how));
  if (file() == no_file) {
    close();
    return outcome{name ? message::no_such_file : message::no_target, name};
  }
  subject_ = name;
  if (writes_may_be_lost()) bytes_ = &checked_;
  return std::nullopt;
}

void target::take_holder(os_file f) {
  file_ = file_source(f);
}

void target::hold(byte_source& inside, const char* subject) {
  bytes_ = &inside;
  subject_ = subject;
}

bool target::close() {
  bool closed = file() == no_file || close_file(file());
  file_ = file_source(no_file);
  bytes_ = &file_;
  std::free(block_buffer_);
  block_buffer_ = nullptr;
  return closed;
}

std::optional<outcome> read_block_colours(target& t, file_colours& palette,
                                          std::int64_t* block_at) {
  block_colours colours;
  std::int64_t at = 0;
  switch (find_colours(t.bytes(), t.block_buffer(), colours, at)) {
    case search::unreadable:
      return outcome{message::unreadable, t.subject()};
    case search::none:
      return outcome{message::no_block, t.subject()};
    case search::found:
      break;
  }
  palette = to_file_order(colours);
  if (block_at) *block_at = at - palette_gap;
  return std::nullopt;
}

outcome patch_target(target& t, const file_colours& palette) {
  block_colours old;
  std::int64_t at = 0;
  switch (find_colours(t.bytes(), t.block_buffer(), old, at)) {
    case search::unreadable:
      return {message::unreadable, t.subject()};
    case search::none:
      return {message::not_rewritable, t.subject()};
    case search::found:
      break;
  }
  block_colours colours = to_block_order(palette);
  if (t.bytes().write_at(colours.bytes.data(), colours.bytes.size(), at))
    return {message::rewritten, t.subject()};
  // A write that failed may have left part of the new colours; the old
  // ones put back, or read there still, leave VQ.EXE as it was.
  if (t.bytes().write_at(old.bytes.data(), old.bytes.size(), at) ||
      reads_back(t.bytes(), old.bytes.data(), old.bytes.size(), at))
    return {message::write_failed, t.subject()};
  return {message::partly_rewritten, t.subject()};
}

outcome install_palette(target& t, const char* palette_name) {
  file_colours palette;
  std::optional<outcome> failure = read_palette_file(palette_name, palette);
  outcome done = failure ? *failure : patch_target(t, palette);
  if (!t.close() && done.kind == message::rewritten)
    done.kind = message::write_failed;
  return done;
}

std::optional<outcome> read_target_colours(file_colours& palette) {
  target t;
  if (auto failure = t.open(open_mode::read_only)) return failure;
  std::optional<outcome> failure = read_block_colours(t, palette);
  t.close();  // only read: its close cannot lose anything
  return failure;
}
