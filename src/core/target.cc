#include "core/target.h"

#include <algorithm>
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

namespace {

// What the block holds after a write of `colours` over `old` that failed:
// the old colours; the new ones up to where the write stopped, then the
// old (this run's write alone); or anything else, which another program
// wrote meanwhile.
enum class left { old, part_written, another_write, unreadable };

left what_is_left(byte_source& bytes, const block_colours& old,
                  const block_colours& colours, std::int64_t at) {
  block_colours now;
  if (!read_whole(bytes, now.bytes.data(), now.bytes.size(), at))
    return left::unreadable;
  std::size_t written = 0;
  while (written < now.bytes.size() &&
         now.bytes[written] == colours.bytes[written])
    ++written;
  if (!std::equal(now.bytes.begin() + written, now.bytes.end(),
                  old.bytes.begin() + written))
    return left::another_write;
  return now.bytes == old.bytes ? left::old : left::part_written;
}

}  // namespace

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
  // A write that failed may have left part of the new colours, which the
  // old ones put back undo. Only this run's own bytes are put back: a
  // palette another program wrote meanwhile is that program's, and stays.
  left now = what_is_left(t.bytes(), old, colours, at);
  if (now == left::part_written) {
    t.bytes().write_at(old.bytes.data(), old.bytes.size(), at);
    now = what_is_left(t.bytes(), old, colours, at);  // the put-back's result
  }
  switch (now) {
    case left::old:
      return {message::write_failed, t.subject()};
    case left::another_write:
      return {message::changed_meanwhile, t.subject()};
    case left::part_written:
    case left::unreadable:
      break;
  }
  return {message::partly_rewritten, t.subject()};
}

std::optional<outcome> not_the_target(os_file palette_file, const char* name,
                                      target& t) {
  if (same_file(palette_file, name, t.file(), target_name))
    return outcome{message::palette_is_target, name};
  return std::nullopt;
}

outcome install_palette(target& t, const char* palette_name,
                        palette_rule rule) {
  file_colours palette;
  std::optional<outcome> failure =
      read_palette_file(palette_name, palette, rule, &t);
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
