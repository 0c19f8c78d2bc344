#include "core/scan.h"

#include <cstdint>
#include <cstring>

#include "core/prefilter.h"

namespace {

// Compared whole, the zero byte included.
constexpr unsigned char marker[] = {'p', 'a', 'l', '9', '8',
                                    ' ', 'g', 'r', 'b', '\0'};
constexpr std::size_t marker_size = sizeof marker;

// Consecutive blocks overlap by one byte less than the marker, so a marker
// that crosses the end of one block lies whole in the next and every start
// position is tried once.
constexpr std::size_t block_step = block_size - marker_size + 1;

// The marker's bytes that programs hold least often, "98 " (text and code
// are full of "pa" and "al"), are sought first; the whole marker is then
// compared around them.
constexpr std::size_t key_at = 3;

// The first start position in block[0, n) where the whole marker lies, or
// nullptr.
const unsigned char* find_marker(const unsigned char* block, std::size_t n,
                                 candidate_filter filter) {
  if (n < marker_size) return nullptr;
  const unsigned char* last_start = block + n - marker_size;
  const unsigned char* end = block + n;
  // A candidate that is no marker sends the search on from the byte after
  // it, since the next candidate may overlap it.
  for (const unsigned char* key = block + key_at;
       (key = filter(key, static_cast<std::size_t>(end - key),
                     marker + key_at)) &&
       key - key_at <= last_start;
       ++key)
    if (std::memcmp(key - key_at, marker, marker_size) == 0)
      return key - key_at;
  return nullptr;
}

}  // namespace

// The block must lie whole inside the bytes: the target is never
// lengthened.
search find_colours(byte_source& target, unsigned char* block_buffer,
                    block_colours& colours, std::int64_t& at) {
  const candidate_filter filter = chosen_filter().find;
  for (std::int64_t scan_base = 0;; scan_base += block_step) {
    long n = target.read_at(block_buffer, block_size, scan_base);
    if (n < 0) return search::unreadable;
    if (n == 0) return search::none;
    const unsigned char* hit =
        find_marker(block_buffer, static_cast<std::size_t>(n), filter);
    if (!hit) continue;
    at = scan_base + (hit - block_buffer) + palette_gap;
    long got = target.read_at(colours.bytes.data(), colours.bytes.size(), at);
    if (got < 0) return search::unreadable;
    return got == static_cast<long>(colours.bytes.size()) ? search::found
                                                          : search::none;
  }
}
