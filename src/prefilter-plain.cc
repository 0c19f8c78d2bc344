#include <algorithm>

#include "prefilter.h"

// One branch-free pass that compilers turn into vector code where they
// can: a byte that is zero where both match, and the least of them.
bool holds_pair(const unsigned char* block, std::size_t n, unsigned char first,
                unsigned char second) {
  unsigned char least = 0xff;
  for (std::size_t i = 0; i + 1 < n; ++i)
    least = std::min(least, static_cast<unsigned char>(
                                (block[i] ^ first) | (block[i + 1] ^ second)));
  return least == 0;
}
