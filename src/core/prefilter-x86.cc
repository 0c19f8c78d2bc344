#include <emmintrin.h>
#include <immintrin.h>

#include <cstdint>

#include "core/prefilter.h"
#include "platform/avx2.h"

// The vector filters read the block two bytes at a time, at even offsets
// from its start. Three bytes a b c that begin at an even offset put a b in
// one such pair; at an odd offset, b c in the next. So a pair a b at offset
// e gives the place e, a pair b c the place e - 1, and each load is tested
// with two compares: half the loads of testing every offset for a b.

namespace {

// The lowest place that the masks of the bytes from `at` give, bit k
// standing for byte k (a pair sets both its bits): from `ab` the pair's own
// offset, from `bc` the one before, unless that lies before the block.
const unsigned char* first_place(const unsigned char* at, std::uint64_t ab,
                                 std::uint64_t bc, const unsigned char* block) {
  if (bc && at + __builtin_ctzll(bc) == block) bc &= ~std::uint64_t{3};
  const unsigned char* from_ab = ab ? at + __builtin_ctzll(ab) : nullptr;
  const unsigned char* from_bc = bc ? at + __builtin_ctzll(bc) - 1 : nullptr;
  if (!from_ab) return from_bc;
  if (!from_bc) return from_ab;
  return from_ab < from_bc ? from_ab : from_bc;
}

short pair(unsigned char low, unsigned char high) {
  return static_cast<short>(low | high << 8);
}

// SSE2, which every x86-64 processor has: from offset i, which is even, to
// the block's end.
const unsigned char* find_candidate_sse2(const unsigned char* block,
                                         std::size_t i, std::size_t n,
                                         const unsigned char* head) {
  const __m128i ab = _mm_set1_epi16(pair(head[0], head[1]));
  const __m128i bc = _mm_set1_epi16(pair(head[1], head[2]));
  for (; i + 16 <= n; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    auto m_ab =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, ab)));
    auto m_bc =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, bc)));
    if (m_ab | m_bc)
      if (const unsigned char* p = first_place(block + i, m_ab, m_bc, block))
        return p;
  }
  // The last pairs one at a time; an odd last byte begins no three bytes.
  for (; i + 2 <= n; i += 2) {
    if (block[i] == head[0] && block[i + 1] == head[1]) return block + i;
    if (i > 0 && block[i] == head[1] && block[i + 1] == head[2])
      return block + i - 1;
  }
  return nullptr;
}

// AVX2, where the processor and the system have it: 128 bytes a test, the
// place itself left to the SSE2 pass from the first 128 bytes that hold
// one. Written out, as a lambda would not share the function's target.
__attribute__((target("avx2"))) const unsigned char* find_candidate_avx2(
    const unsigned char* block, std::size_t n, const unsigned char* head) {
  const __m256i ab = _mm256_set1_epi16(pair(head[0], head[1]));
  const __m256i bc = _mm256_set1_epi16(pair(head[1], head[2]));
  std::size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    const auto* p = reinterpret_cast<const __m256i*>(block + i);
    __m256i a = _mm256_loadu_si256(p), b = _mm256_loadu_si256(p + 1);
    __m256i c = _mm256_loadu_si256(p + 2), d = _mm256_loadu_si256(p + 3);
    __m256i in_ab = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi16(a, ab), _mm256_cmpeq_epi16(b, ab)),
        _mm256_or_si256(_mm256_cmpeq_epi16(c, ab), _mm256_cmpeq_epi16(d, ab)));
    __m256i in_bc = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi16(a, bc), _mm256_cmpeq_epi16(b, bc)),
        _mm256_or_si256(_mm256_cmpeq_epi16(c, bc), _mm256_cmpeq_epi16(d, bc)));
    __m256i any = _mm256_or_si256(in_ab, in_bc);
    if (!_mm256_testz_si256(any, any)) break;
  }
  return find_candidate_sse2(block, i, n, head);
}

const unsigned char* find_candidate_sse2_whole(const unsigned char* block,
                                               std::size_t n,
                                               const unsigned char* head) {
  return find_candidate_sse2(block, 0, n, head);
}

}  // namespace

// With AVX2 a scan takes about three quarters of its time with SSE2: 0.92
// rather than 1.22 times a loop that only reads the file and looks at every
// byte (bench/run).
const candidate_filter* runnable_filters() {
  static const candidate_filter filters[] = {
      find_candidate_avx2, find_candidate_sse2_whole, nullptr};
  return avx2_usable() ? filters : filters + 1;
}
