#include <emmintrin.h>
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/pair_scan.h"
#include "core/prefilter.h"
#include "platform/simd.h"

// The vector filters test each load for the pairs of pair_scan.h.
//
// SSE2 reads the block's last bytes with one last load of full width,
// which ends at the block's end or one byte before it (an odd last byte
// begins no three bytes), the bytes it shares with the load before left
// out; AVX-512 with a masked load; AVX2 leaves what its rounds of 128
// bytes do not cover (nothing, in a whole block of the scan's) to SSE2. So
// no narrower pass reads the tail of every block, and a place found inside
// the wide loop is taken from the loads' own masks.

namespace {

// The start of the last load of `width` bytes, at an even offset, for a
// block of n >= width bytes.
std::size_t last_load(std::size_t n, std::size_t width) {
  return (n - width) & ~std::size_t{1};
}

// SSE2, which every x86-64 processor has.
struct masks16 {
  unsigned ab, bc;
};

masks16 compare16(const unsigned char* at, __m128i ab, __m128i bc) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, ab))),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, bc)))};
}

const unsigned char* find_candidate_sse2(const unsigned char* block,
                                         std::size_t n,
                                         const unsigned char* head) {
  if (n < 16) return find_in_pairs(block, 0, n, head);
  const __m128i ab = _mm_set1_epi16(pair(head[0], head[1]));
  const __m128i bc = _mm_set1_epi16(pair(head[1], head[2]));
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    masks16 m = compare16(block + i, ab, bc);
    if (m.ab | m.bc)
      if (const unsigned char* p = first_place(block + i, m.ab, m.bc, block))
        return p;
  }
  if (i + 2 > n) return nullptr;
  std::size_t j = last_load(n, 16);
  unsigned unseen = ~0u << (i - j);
  masks16 m = compare16(block + j, ab, bc);
  return first_place(block + j, m.ab & unseen, m.bc & unseen, block);
}

// AVX2, where the processor and the system have it: 128 bytes a test.
// Its helpers are written out, as a lambda would not share the function's
// target.
struct masks32 {
  std::uint32_t ab, bc;
};

__attribute__((target("avx2"))) masks32 compare32(const unsigned char* at,
                                                  __m256i ab, __m256i bc) {
  __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return {static_cast<std::uint32_t>(
              _mm256_movemask_epi8(_mm256_cmpeq_epi16(x, ab))),
          static_cast<std::uint32_t>(
              _mm256_movemask_epi8(_mm256_cmpeq_epi16(x, bc)))};
}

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
    if (_mm256_testz_si256(any, any)) continue;
    for (std::size_t j = i; j < i + 128; j += 32) {
      masks32 m = compare32(block + j, ab, bc);
      if (const unsigned char* q = first_place(block + j, m.ab, m.bc, block))
        return q;
    }
  }
  // The last bytes, fewer than 128, from the pair before them, which the
  // loop found none in: a pair b c that begins them still places a before.
  if (i == n) return nullptr;
  const std::size_t from = i == 0 ? 0 : i - 2;
  return find_candidate_sse2(block + from, n - from, head);
}

// AVX-512's byte and word instructions, where the processor and the system
// have them: 256 bytes a test, and a masked load for the last bytes, which
// reads none past the block. A compare gives a bit for each pair, bit k
// standing for bytes 2k and 2k + 1.
struct masks64 {
  std::uint32_t ab, bc;
};

__attribute__((target("avx512bw"))) masks64 compare64(__m512i x, __m512i ab,
                                                      __m512i bc) {
  return {_mm512_cmpeq_epi16_mask(x, ab), _mm512_cmpeq_epi16_mask(x, bc)};
}

__attribute__((target("avx512bw"))) __m512i difference(__m512i x, __m512i ab,
                                                       __m512i bc) {
  return _mm512_min_epu16(_mm512_xor_si512(x, ab), _mm512_xor_si512(x, bc));
}

__attribute__((target("avx512bw"))) __m512i load64(const unsigned char* at) {
  return _mm512_loadu_si512(at);
}

// first_place, for a bit a pair.
const unsigned char* first_pair_place(const unsigned char* at, std::uint32_t ab,
                                      std::uint32_t bc,
                                      const unsigned char* block) {
  if (at == block) bc &= ~1u;
  const unsigned char* from_ab =
      ab ? at + 2 * std::ptrdiff_t{__builtin_ctz(ab)} : nullptr;
  const unsigned char* from_bc =
      bc ? at + 2 * std::ptrdiff_t{__builtin_ctz(bc)} - 1 : nullptr;
  if (!from_ab) return from_bc;
  if (!from_bc) return from_ab;
  return from_ab < from_bc ? from_ab : from_bc;
}

__attribute__((target("avx512bw"))) const unsigned char*
find_candidate_avx512bw(const unsigned char* block, std::size_t n,
                        const unsigned char* head) {
  const __m512i ab = _mm512_set1_epi16(pair(head[0], head[1]));
  const __m512i bc = _mm512_set1_epi16(pair(head[1], head[2]));
  std::size_t i = 0;
  for (; i + 256 <= n; i += 256) {
    const unsigned char* p = block + i;
    __m512i a = load64(p), b = load64(p + 64);
    __m512i c = load64(p + 128), d = load64(p + 192);
    // A pair that is either leaves a zero word in the lower of its
    // differences from the two: vector operations alone until a place is
    // found, which run on more of the processor's ports than compares into
    // masks (a quarter faster here).
    __m512i low = _mm512_min_epu16(
        _mm512_min_epu16(difference(a, ab, bc), difference(b, ab, bc)),
        _mm512_min_epu16(difference(c, ab, bc), difference(d, ab, bc)));
    if (!_mm512_testn_epi16_mask(low, low)) continue;
    masks64 ma = compare64(a, ab, bc), mb = compare64(b, ab, bc);
    masks64 mc = compare64(c, ab, bc), md = compare64(d, ab, bc);
    const masks64 in_order[] = {ma, mb, mc, md};
    for (const masks64& m : in_order) {
      if (const unsigned char* q = first_pair_place(p, m.ab, m.bc, block))
        return q;
      p += 64;
    }
  }
  for (; i + 64 <= n; i += 64) {
    masks64 m = compare64(load64(block + i), ab, bc);
    if (m.ab | m.bc)
      if (const unsigned char* q =
              first_pair_place(block + i, m.ab, m.bc, block))
        return q;
  }
  std::size_t left = n - i;  // fewer than 64
  if (left < 2) return nullptr;
  __m512i x =
      _mm512_maskz_loadu_epi8((std::uint64_t{1} << left) - 1, block + i);
  std::uint32_t pairs = (1u << left / 2) - 1;
  return first_pair_place(block + i, _mm512_mask_cmpeq_epi16_mask(pairs, x, ab),
                          _mm512_mask_cmpeq_epi16_mask(pairs, x, bc), block);
}

}  // namespace

// With AVX2 a scan took about three quarters of its time with SSE2: 0.92
// rather than 1.22 times bench/run's old floor. AVX-512's is first: on a
// Zen 4 its round costs a quarter less than AVX2's.
const prefilter* build_filters() {
  static const prefilter filters[] = {
      {"avx512bw", find_candidate_avx512bw, avx512bw_usable},
      {"avx2", find_candidate_avx2, avx2_usable},
      {"sse2", find_candidate_sse2, nullptr},
      {nullptr, nullptr, nullptr}};
  return filters;
}
