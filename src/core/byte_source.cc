#include "core/byte_source.h"

#include <cstring>

bool read_whole(byte_source& source, void* buffer, std::size_t size,
                std::int64_t offset) {
  return source.read_at(buffer, size, offset) == static_cast<long>(size);
}

bool reads_back(byte_source& source, const void* expected, std::size_t size,
                std::int64_t offset) {
  const auto* want = static_cast<const unsigned char*>(expected);
  unsigned char back[64];
  for (std::size_t done = 0; done < size;) {
    std::size_t n = size - done < sizeof back ? size - done : sizeof back;
    if (!read_whole(source, back, n,
                    offset + static_cast<std::int64_t>(done)) ||
        std::memcmp(back, want + done, n) != 0)
      return false;
    done += n;
  }
  return true;
}
