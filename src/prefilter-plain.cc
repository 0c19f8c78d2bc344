#include <cstring>

#include "prefilter.h"

const unsigned char* find_pair(const unsigned char* block, std::size_t n,
                               unsigned char first, unsigned char second) {
  if (n < 2) return nullptr;
  const unsigned char* last = block + n - 1;  // a pair starts before it
  for (const unsigned char* p = block;
       (p = static_cast<const unsigned char*>(
            std::memchr(p, first, static_cast<std::size_t>(last - p))));
       ++p)
    if (p[1] == second) return p;
  return nullptr;
}
