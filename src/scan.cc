#include "scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Compared whole, the zero byte included.
constexpr unsigned char marker[] = {'p', 'a', 'l', '9', '8',
                                    ' ', 'g', 'r', 'b', '\0'};
constexpr std::size_t marker_size = sizeof marker;

// Consecutive blocks overlap by one byte less than the marker, so a marker
// that crosses the end of one block lies whole in the next and every start
// position is tried once.
constexpr std::size_t block_step = block_size - marker_size + 1;

constexpr std::int64_t palette_gap = 16;  // marker's first byte to colour 0

// Whether some start position in block[0, starts) begins with the marker's
// first two bytes: one branch-free pass that compilers turn into vector
// code (a byte that is zero where both match, and the least of them), so
// that a block without them, nearly every block, costs no search at all.
bool may_hold_marker(const unsigned char* block, std::size_t starts) {
  unsigned char least = 0xff;
  for (std::size_t i = 0; i < starts; ++i)
    least =
        std::min(least, static_cast<unsigned char>((block[i] ^ marker[0]) |
                                                   (block[i + 1] ^ marker[1])));
  return least == 0;
}

// The first start position in block[0, n) where the whole marker lies, or
// nullptr.
const unsigned char* find_marker(const unsigned char* block, std::size_t n) {
  if (n < marker_size) return nullptr;
  std::size_t starts = n - marker_size + 1;
  if (!may_hold_marker(block, starts)) return nullptr;
  const unsigned char* p = block;
  const unsigned char* end = block + starts;
  while ((p = static_cast<const unsigned char*>(
              std::memchr(p, marker[0], static_cast<std::size_t>(end - p))))) {
    if (std::memcmp(p, marker, marker_size) == 0) return p;
    ++p;
  }
  return nullptr;
}

// The block must lie whole inside the file: the target is never lengthened.
// Its old bytes are put back if the write fails part way.
message write_palette(os_file target, std::int64_t offset,
                      const palette_bytes& palette) {
  unsigned char old[palette_size];
  long n = read_at(target, old, sizeof old, offset);
  if (n < 0) return message::target_unreadable;
  if (n != static_cast<long>(sizeof old)) return message::not_rewritable;
  if (!write_at(target, palette.data(), palette.size(), offset)) {
    write_at(target, old, sizeof old, offset);
    return message::write_failed;
  }
  return message::rewritten;
}

}  // namespace

message patch_target(os_file target_handle, unsigned char* block_buffer,
                     const palette_bytes& palette) {
  for (std::int64_t scan_base = 0;; scan_base += block_step) {
    long n = read_at(target_handle, block_buffer, block_size, scan_base);
    if (n < 0) return message::target_unreadable;
    if (n == 0) return message::not_rewritable;
    if (const unsigned char* hit =
            find_marker(block_buffer, static_cast<std::size_t>(n)))
      return write_palette(target_handle,
                           scan_base + (hit - block_buffer) + palette_gap,
                           palette);
  }
}
