#include "target.h"

#include <cstdint>
#include <cstdlib>

#include "scan.h"

namespace {

// The scan's outcome as the failure to report, `none` standing for what a
// missing palette block means to the caller.
std::optional<message> failure_of(search outcome, message none) {
  switch (outcome) {
    case search::unreadable:
      return message::target_unreadable;
    case search::none:
      return none;
    case search::found:
      break;
  }
  return std::nullopt;
}

}  // namespace

target_file::~target_file() {
  close();
}

std::optional<message> target_file::open(open_mode how) {
  block_buffer_ = static_cast<unsigned char*>(std::malloc(block_size));
  if (!block_buffer_) return message::no_memory;
  source_ = file_source(open_regular_file(target_name, how));
  if (source_.file() == no_file) {
    close();
    return message::no_target;
  }
  return std::nullopt;
}

bool target_file::close() {
  bool closed = source_.file() == no_file || close_file(source_.file());
  source_ = file_source(no_file);
  std::free(block_buffer_);
  block_buffer_ = nullptr;
  return closed;
}

std::optional<message> read_block_colours(byte_source& target,
                                          unsigned char* block_buffer,
                                          file_colours& palette,
                                          std::int64_t* block_at) {
  block_colours colours;
  std::int64_t at = 0;
  if (auto failure = failure_of(find_colours(target, block_buffer, colours, at),
                                message::no_block))
    return failure;
  palette = to_file_order(colours);
  if (block_at) *block_at = at - palette_gap;
  return std::nullopt;
}

message patch_target(byte_source& target, unsigned char* block_buffer,
                     const file_colours& palette) {
  block_colours old;
  std::int64_t at = 0;
  if (auto failure = failure_of(find_colours(target, block_buffer, old, at),
                                message::not_rewritable))
    return *failure;
  block_colours colours = to_block_order(palette);
  if (!target.write_at(colours.bytes.data(), colours.bytes.size(), at)) {
    target.write_at(old.bytes.data(), old.bytes.size(), at);
    return message::write_failed;
  }
  return message::rewritten;
}

std::optional<message> read_target_colours(file_colours& palette) {
  target_file target;
  if (auto failure = target.open(open_mode::read_only)) return failure;
  std::optional<message> failure =
      read_block_colours(target.bytes(), target.block_buffer(), palette);
  target.close();  // only read: its close cannot lose anything
  return failure;
}
