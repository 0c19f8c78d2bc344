#include <cpuid.h>
#include <emmintrin.h>
#include <immintrin.h>

#include "prefilter.h"

namespace {

// SSE2, which every x86-64 processor has: 16 places a compare, both bytes
// at once, and one test for every 64 places; the place itself is looked
// for only where the test found one.
const unsigned char* find_pair_sse2(const unsigned char* block, std::size_t n,
                                    unsigned char first, unsigned char second) {
  const __m128i f = _mm_set1_epi8(static_cast<char>(first));
  const __m128i s = _mm_set1_epi8(static_cast<char>(second));
  // Places i to i + 15; the loads read block[i, i + 17).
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
    if (_mm_movemask_epi8(any)) break;
  }
  for (; i + 17 <= n; i += 16)
    if (int m = _mm_movemask_epi8(pairs_at(i)))
      return block + i + __builtin_ctz(m);
  for (; i + 1 < n; ++i)
    if (block[i] == first && block[i + 1] == second) return block + i;
  return nullptr;
}

// AVX2, where the processor and the system have it: twice the places a
// compare. Written out, as a lambda would not share the function's target.
__attribute__((target("avx2"))) const unsigned char* find_pair_avx2(
    const unsigned char* block, std::size_t n, unsigned char first,
    unsigned char second) {
  const __m256i f = _mm256_set1_epi8(static_cast<char>(first));
  const __m256i s = _mm256_set1_epi8(static_cast<char>(second));
  std::size_t i = 0;
  // Places i to i + 63; the loads read block[i, i + 65).
  for (; i + 32 + 33 <= n; i += 64) {
    const auto* p = reinterpret_cast<const __m256i*>(block + i);
    const auto* q = reinterpret_cast<const __m256i*>(block + i + 1);
    __m256i low = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(p), f),
                                   _mm256_cmpeq_epi8(_mm256_loadu_si256(q), s));
    __m256i high =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(p + 1), f),
                         _mm256_cmpeq_epi8(_mm256_loadu_si256(q + 1), s));
    __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    if (unsigned m = static_cast<unsigned>(_mm256_movemask_epi8(low)))
      return block + i + __builtin_ctz(m);
    return block + i + 32 +
           __builtin_ctz(static_cast<unsigned>(_mm256_movemask_epi8(high)));
  }
  return find_pair_sse2(block + i, n - i, first, second);
}

// CPUID and XGETBV: AVX2 in the processor and its registers saved by the
// system.
bool has_avx2() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE)) return false;
  unsigned lo, hi;
  asm("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6) != 6) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
}

}  // namespace

// Asking the processor costs microseconds (a virtual machine traps it), as
// much as a small file's whole scan: so the first blocks use SSE2, and only
// a scan that goes on asks once.
const unsigned char* find_pair(const unsigned char* block, std::size_t n,
                               unsigned char first, unsigned char second) {
  constexpr int blocks_before_asking = 64;
  static int calls = 0;
  static const unsigned char* (*wide)(const unsigned char*, std::size_t,
                                      unsigned char, unsigned char) = nullptr;
  if (!wide) {
    if (++calls < blocks_before_asking)
      return find_pair_sse2(block, n, first, second);
    wide = has_avx2() ? find_pair_avx2 : find_pair_sse2;
  }
  return wide(block, n, first, second);
}
