#include <cstring>

#include "core/prefilter.h"

namespace {

// Each place of the first byte followed by the second.
const unsigned char* find_candidate(const unsigned char* block, std::size_t n,
                                    const unsigned char* head) {
  if (n < 2) return nullptr;
  const unsigned char* last = block + n - 1;  // a pair starts before it
  for (const unsigned char* p = block;
       (p = static_cast<const unsigned char*>(
            std::memchr(p, head[0], static_cast<std::size_t>(last - p))));
       ++p)
    if (p[1] == head[1]) return p;
  return nullptr;
}

}  // namespace

const prefilter* build_filters() {
  static const prefilter filters[] = {{"memchr", find_candidate, nullptr},
                                      {nullptr, nullptr, nullptr}};
  return filters;
}
