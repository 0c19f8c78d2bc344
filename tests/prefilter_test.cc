// The in-block filter against the plain rule, for every length up to a few
// rounds of its widest step and the pair at every position: each block is
// exactly n bytes of the heap, so a sanitized build catches a read past it.

#include "prefilter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(find_pair, finds_the_pair_wherever_it_lies_and_reads_no_further) {
  // Longest first: the x86 filter takes its first blocks with SSE2 and the
  // rest with AVX2 where it can, so both see blocks long enough for their
  // widest rounds.
  for (std::size_t n = 160; n + 1 > 0; --n) {
    for (std::size_t at = 0; at <= n; ++at) {
      // Filler that holds the first byte and the second, but never in turn.
      auto block = std::make_unique<unsigned char[]>(n);
      for (std::size_t i = 0; i < n; ++i)
        block[i] = "apx"[i % 3];
      bool placed = at + 1 < n;
      if (placed) {
        block[at] = 'p';
        block[at + 1] = 'a';
      }
      if (placed && at + 40 < n) {  // a later one, in the same round or not
        block[at + 39] = 'p';
        block[at + 40] = 'a';
      }
      EXPECT_EQ(find_pair(block.get(), n, 'p', 'a'),
                placed ? block.get() + at : nullptr)
          << "n " << n << ", pair at " << at;
    }
  }
}

TEST(find_pair, finds_the_first_pair_in_its_order) {
  const unsigned char block[] = "..ap..a.p..pa..pa";
  EXPECT_EQ(find_pair(block, 12, 'p', 'a'), nullptr);  // "pa" starts at 11
  EXPECT_EQ(find_pair(block, 13, 'p', 'a'), block + 11);
  EXPECT_EQ(find_pair(block, 17, 'p', 'a'), block + 11);
  EXPECT_EQ(find_pair(block, 17, 'a', 'p'), block + 2);
}

}  // namespace
