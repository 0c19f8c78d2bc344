#ifndef RID_CORE_PAIR_SCAN_H_
#define RID_CORE_PAIR_SCAN_H_

// The scan of pairs that the vector filters share. They read the block two
// bytes at a time, at even offsets from its start. Three bytes a b c that
// begin at an even offset put a b in one such pair; at an odd offset, b c
// in the next. So a pair a b at offset e gives the place e, a pair b c the
// place e - 1, and each load is tested with two compares: half the loads
// of testing every offset for a b. Inline, as the filters' loops call
// these where a load has found a pair.

#include <cstddef>
#include <cstdint>

// Two bytes as a 16-bit lane holds them, the first the lower.
inline short pair(unsigned char low, unsigned char high) {
  return static_cast<short>(low | high << 8);
}

// The lowest place that the masks of the bytes from `at` give, bit k
// standing for byte k (a pair sets both its bits): from `ab` the pair's own
// offset, from `bc` the one before, unless that lies before the block.
inline const unsigned char* first_place(const unsigned char* at,
                                        std::uint64_t ab, std::uint64_t bc,
                                        const unsigned char* block) {
  if (at == block) bc &= ~std::uint64_t{3};
  const unsigned char* from_ab = ab ? at + __builtin_ctzll(ab) : nullptr;
  const unsigned char* from_bc = bc ? at + __builtin_ctzll(bc) - 1 : nullptr;
  if (!from_ab) return from_bc;
  if (!from_bc) return from_ab;
  return from_ab < from_bc ? from_ab : from_bc;
}

// Pairs one at a time, from offset i, which is even, to the block's end:
// the bytes too few for a load. An odd last byte begins no three bytes.
inline const unsigned char* find_in_pairs(const unsigned char* block,
                                          std::size_t i, std::size_t n,
                                          const unsigned char* head) {
  for (; i + 2 <= n; i += 2) {
    if (block[i] == head[0] && block[i + 1] == head[1]) return block + i;
    if (i > 0 && block[i] == head[1] && block[i + 1] == head[2])
      return block + i - 1;
  }
  return nullptr;
}

#endif  // RID_CORE_PAIR_SCAN_H_
