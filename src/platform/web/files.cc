// The browser's services: the core runs in the page's worker, over files
// the user gave the page, which the script streams into a slice of memory
// here, so that a file of any size costs one slice. What the
// core writes goes to the script, which makes the download of the file's
// own slices around it. Nothing here reaches the user's disk, which a page
// cannot touch.

#include "platform/files.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/web/page_file.h"

// The script's side: `size` bytes of file `id` from `at` into `into`, the
// count or -1; and the bytes written, which later reads of the file show.
// A read waits for the browser's stream of the file, the core's call
// suspended meanwhile.
EM_ASYNC_JS(int, read_slice, (int id, double at, int size, void* into),
            { return await studio.worker.read(id, at, size, into); });
EM_JS(int, write_bytes, (int id, double at, int size, const void* from),
      { return studio.worker.write(id, at, size, from); });

namespace {

struct page_file {
  int id = 0;
  std::int64_t size = 0;
  std::int64_t position = 0;
};

// One file at a time: each of the page's calls opens the file it works on.
page_file open_file;

// The core reads a few KiB at a time; each read of the File costs a call
// into the browser, so the reads are served from a slice this large,
// whose edges fall at its multiples.
constexpr long slice_size = 4 << 20;

struct slice {
  int id = -1;  // none held
  std::int64_t at = 0;
  long size = 0;
  unsigned char bytes[slice_size];
};
slice held;

page_file* file_of(os_file f) {
  return f == reinterpret_cast<os_file>(&open_file) ? &open_file : nullptr;
}

}  // namespace

os_file open_page_file(int id, std::int64_t size) {
  open_file = page_file{id, size, 0};
  held.id = -1;
  return reinterpret_cast<os_file>(&open_file);
}

// The page opens no file by name: it is given the bytes.
os_file open_regular_file(const char*, open_mode) {
  return no_file;
}

os_file open_held_file(const char*, bool& in_use) {
  in_use = false;
  return no_file;
}

os_file open_to_read(const char*) {
  return no_file;
}

// The page's one file at a time is never two.
bool same_file(os_file, const char*, os_file, const char*) {
  return false;
}

long read_next(os_file f, void* buffer, std::size_t size) {
  page_file* p = file_of(f);
  if (!p) return -1;
  long n = read_at(f, buffer, size, p->position);
  if (n > 0) p->position += n;
  return n;
}

long read_at(os_file f, void* buffer, std::size_t size, std::int64_t offset) {
  page_file* p = file_of(f);
  if (!p || offset < 0) return -1;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size && offset + static_cast<std::int64_t>(done) < p->size) {
    std::int64_t at = offset + static_cast<std::int64_t>(done);
    if (held.id != p->id || at < held.at || at >= held.at + held.size) {
      held.id = -1;
      std::int64_t from = at - at % slice_size;
      int n =
          read_slice(p->id, static_cast<double>(from), slice_size, held.bytes);
      if (n < 0) return -1;
      held.id = p->id;
      held.at = from;
      held.size = n;
      // The file, changed since it was given, ends before `at`.
      if (from + n <= at) break;
    }
    std::size_t n = static_cast<std::size_t>(held.at + held.size - at);
    if (n > size - done) n = size - done;
    std::memcpy(out + done, held.bytes + (at - held.at), n);
    done += n;
  }
  return static_cast<long>(done);
}

bool write_at(os_file f, const void* buffer, std::size_t size,
              std::int64_t offset) {
  page_file* p = file_of(f);
  if (!p || offset < 0 || offset > p->size ||
      static_cast<std::int64_t>(size) > p->size - offset)
    return false;
  if (write_bytes(p->id, static_cast<double>(offset), static_cast<int>(size),
                  buffer) != 1) {
    held.id = -1;
    return false;
  }
  // The slice held shows what was written, as the script's reads do, so
  // that reading the bytes back costs no new slice.
  if (held.id == p->id) {
    const std::int64_t from = std::max(offset, held.at);
    const std::int64_t to =
        std::min(offset + static_cast<std::int64_t>(size), held.at + held.size);
    if (from < to)
      std::memcpy(held.bytes + (from - held.at),
                  static_cast<const unsigned char*>(buffer) + (from - offset),
                  static_cast<std::size_t>(to - from));
  }
  return true;
}

std::int64_t file_size(os_file f) {
  page_file* p = file_of(f);
  return p ? p->size : -1;
}

bool writes_may_be_lost() {
  return false;
}

bool close_file(os_file) {
  return true;
}
