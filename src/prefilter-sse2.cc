#include <emmintrin.h>

#include "prefilter.h"

// SSE2, which every x86-64 processor has: 16 positions a compare, both
// bytes at once, and one test for every 64 positions.
bool holds_pair(const unsigned char* block, std::size_t n, unsigned char first,
                unsigned char second) {
  const __m128i f = _mm_set1_epi8(static_cast<char>(first));
  const __m128i s = _mm_set1_epi8(static_cast<char>(second));
  // Positions i to i + 15; the loads read block[i, i + 17).
  auto pairs_at = [&](std::size_t i) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    __m128i next =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i + 1));
    return _mm_and_si128(_mm_cmpeq_epi8(here, f), _mm_cmpeq_epi8(next, s));
  };
  std::size_t i = 0;
  for (; i + 48 + 17 <= n; i += 64) {
    __m128i any =
        _mm_or_si128(_mm_or_si128(pairs_at(i), pairs_at(i + 16)),
                     _mm_or_si128(pairs_at(i + 32), pairs_at(i + 48)));
    if (_mm_movemask_epi8(any)) return true;
  }
  for (; i + 17 <= n; i += 16)
    if (_mm_movemask_epi8(pairs_at(i))) return true;
  for (; i + 1 < n; ++i)
    if (block[i] == first && block[i + 1] == second) return true;
  return false;
}
