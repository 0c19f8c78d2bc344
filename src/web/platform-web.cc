// The browser's services: the page hands the core whole files as bytes in
// memory, so a file is a buffer, read and written in place and never made
// longer. Nothing here reaches the user's disk, which a page cannot touch.

#include <cstring>

#include "memory-file.h"
#include "platform.h"

namespace {

memory_file* file_of(os_file f) {
  return reinterpret_cast<memory_file*>(f);
}

}  // namespace

os_file open_memory_file(memory_file& file) {
  file.position = 0;
  return reinterpret_cast<os_file>(&file);
}

bool start_process() {
  return true;
}

bool output_was_closed() {
  return false;
}

// The page opens no file by name: it is given the bytes.
os_file open_regular_file(const char*, open_mode) {
  return no_file;
}

os_file open_to_read(const char*) {
  return no_file;
}

name_state look_up_name(const char*) {
  return name_state::unusable;
}

temporary_file create_temporary(const char*) {
  return {};
}

bool give_name(const char*, const char*, bool&) {
  return false;
}

bool remove_file(const char*) {
  return false;
}

long read_next(os_file f, void* buffer, std::size_t size) {
  memory_file* m = file_of(f);
  long n = read_at(f, buffer, size, static_cast<std::int64_t>(m->position));
  if (n > 0) m->position += static_cast<std::size_t>(n);
  return n;
}

long read_at(os_file f, void* buffer, std::size_t size, std::int64_t offset) {
  memory_file* m = file_of(f);
  if (offset < 0) return -1;
  auto at = static_cast<std::size_t>(offset);
  if (at >= m->size) return 0;
  std::size_t n = size < m->size - at ? size : m->size - at;
  std::memcpy(buffer, m->bytes + at, n);
  return static_cast<long>(n);
}

bool write_at(os_file f, const void* buffer, std::size_t size,
              std::int64_t offset) {
  memory_file* m = file_of(f);
  if (offset < 0 || static_cast<std::size_t>(offset) > m->size ||
      size > m->size - static_cast<std::size_t>(offset))
    return false;
  std::memcpy(m->bytes + offset, buffer, size);
  return true;
}

bool close_file(os_file) {
  return true;
}

output output_kind() {
  return output::redirected;
}

bool start_colour() {
  return false;
}

text_encoding message_encoding() {
  return text_encoding::unicode;
}

// The page shows the messages itself.
bool write_message(std::string_view, std::string_view, std::string_view) {
  return false;
}
