// The in-block filter against the plain rule, for every length up to two
// rounds of its widest step and the pair at every position: each block is
// exactly n bytes of the heap, so a sanitized build catches a read past it.

#include "prefilter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(holds_pair, finds_the_pair_wherever_it_lies_and_reads_no_further) {
  for (std::size_t n = 0; n <= 160; ++n) {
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
      EXPECT_EQ(holds_pair(block.get(), n, 'p', 'a'), placed)
          << "n " << n << ", pair at " << at;
    }
  }
}

TEST(holds_pair, takes_the_bytes_in_their_order) {
  const unsigned char block[] = "..ap..a.p..pa";
  EXPECT_FALSE(holds_pair(block, 12, 'p', 'a'));  // "pa" starts at 11
  EXPECT_TRUE(holds_pair(block, 13, 'p', 'a'));
  EXPECT_TRUE(holds_pair(block, 13, 'a', 'p'));
}

}  // namespace
