/*
 * Splits one read or write of a continuous range into runs, asking place() where each lies in the
 * source beneath. Reads fill holes with zeros and stop short at the end, while writes reaching
 * past it are refused.
 */
#include "image/mapped_source.h"

#include <algorithm>
#include <cstring>

long mapped_source::read_at(void* buffer, std::size_t size,
                            std::int64_t offset) {
  if (offset < 0) return -1;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size && offset + static_cast<std::int64_t>(done) < size_) {
    const std::int64_t at = offset + static_cast<std::int64_t>(done);
    auto n = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(size - done), size_ - at));
    // The loop advances by the run, so place() must give at least 1 for a hole or a real place.
    std::size_t run = 0;
    const std::int64_t from = place(at, n, run);
    n = std::min(n, run);
    if (from == unreadable) return -1;
    if (from == hole)
      std::memset(out + done, 0, n);
    else if (!read_whole(*under_, out + done, n, from))
      return -1;
    done += n;
  }
  return static_cast<long>(done);
}

bool mapped_source::write_at(const void* buffer, std::size_t size,
                             std::int64_t offset) {
  // Subtracting keeps offset + size from overflowing. With size_ 1000, 200 bytes at 900 exceed the
  // 100 left and are refused, where a read would return 100.
  if (offset < 0 || static_cast<std::int64_t>(size) > size_ - offset)
    return false;
  // Every run has a place before any is written.
  for (std::size_t done = 0; done < size;) {
    std::size_t run = 0;
    const std::int64_t to =
        place(offset + static_cast<std::int64_t>(done), size - done, run);
    if (to == hole || to == unreadable) return false;
    done += std::min(size - done, run);
  }
  const auto* in = static_cast<const unsigned char*>(buffer);
  for (std::size_t done = 0; done < size;) {
    std::size_t run = 0;
    const std::int64_t to =
        place(offset + static_cast<std::int64_t>(done), size - done, run);
    const std::size_t n = std::min(size - done, run);
    if (!under_->write_at(in + done, n, to)) return false;
    done += n;
  }
  return true;
}
