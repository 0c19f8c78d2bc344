// The in-block filter, for every length up to a few rounds of its widest
// step and three bytes at every place: every place where they begin is
// among the places it gives, in order, and a block without them gives
// none. Each block is exactly n bytes of the heap, so that a sanitized
// build catches a read past it.

#include "prefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const unsigned char head[] = {'p', 'a', 'l'};

// The places find_candidate gives, one after another, as the scan asks.
std::vector<std::size_t> candidates(const unsigned char* block, std::size_t n) {
  std::vector<std::size_t> places;
  for (const unsigned char* p = block;
       (p = find_candidate(p, static_cast<std::size_t>(block + n - p), head));
       ++p)
    places.push_back(static_cast<std::size_t>(p - block));
  return places;
}

TEST(find_candidate, passes_over_no_place_where_the_bytes_begin) {
  // Longest first: the x86 filter takes its first blocks with SSE2 and the
  // rest with AVX2 where it can, so both see blocks long enough for their
  // widest rounds.
  for (std::size_t n = 300; n + 1 > 0; --n) {
    for (std::size_t at = 0; at <= n; ++at) {
      // Filler in which no two bytes of "pal" follow each other.
      auto block = std::make_unique<unsigned char[]>(n);
      for (std::size_t i = 0; i < n; ++i)
        block[i] = "lxap"[i % 4];
      std::vector<std::size_t> placed;
      for (std::size_t p : {at, at + 37}) {  // the same round, or the next
        if (p + 3 > n) continue;
        block[p] = 'p', block[p + 1] = 'a', block[p + 2] = 'l';
        placed.push_back(p);
      }
      std::vector<std::size_t> got = candidates(block.get(), n);
      for (std::size_t p : placed)
        EXPECT_NE(std::find(got.begin(), got.end(), p), got.end())
            << "n " << n << ", \"pal\" at " << p;
      for (std::size_t k = 1; k < got.size(); ++k)
        EXPECT_LT(got[k - 1], got[k]);
      if (placed.empty()) {
        EXPECT_TRUE(got.empty()) << "n " << n;
      }
    }
  }
}

TEST(find_candidate, gives_no_place_before_the_block) {
  const unsigned char block[] = "al..pal";
  EXPECT_EQ(find_candidate(block, 7, head), block + 4);
}

}  // namespace
