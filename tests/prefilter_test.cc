// Each in-block filter that the processor runs, for every length up to a few
// rounds of its widest step, with three bytes at every place and again at
// places in the same round and in later ones: every place where they begin is
// among the places it gives, in order, each inside the part of the block it was
// asked about, and a block without them gives none. Each block is exactly n
// bytes of the heap, so that a sanitized build catches a read past it.

#include "core/prefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const unsigned char head[] = {'p', 'a', 'l'};

// n bytes in which no two bytes of "pal" follow each other.
std::unique_ptr<unsigned char[]> filler(std::size_t n) {
  auto block = std::make_unique<unsigned char[]>(n);
  for (std::size_t i = 0; i < n; ++i)
    block[i] = "lxap"[i % 4];
  return block;
}

void put_head(unsigned char* at) {
  std::copy(head, head + 3, at);
}

// The places `filter` gives, one after another, as the scan asks:
// each time from the byte after the last place. A place outside the part
// asked about fails the test and ends the list, which would else go on
// for ever.
std::vector<std::size_t> candidates(candidate_filter filter,
                                    const unsigned char* block, std::size_t n) {
  std::vector<std::size_t> places;
  for (const unsigned char* from = block;;) {
    const unsigned char* p =
        filter(from, static_cast<std::size_t>(block + n - from), head);
    if (!p) break;
    if (p < from || p >= block + n) {
      ADD_FAILURE() << "n " << n << ": place " << p - block
                    << " given for the bytes from " << from - block;
      break;
    }
    places.push_back(static_cast<std::size_t>(p - block));
    from = p + 1;
  }
  return places;
}

class each_filter : public testing::TestWithParam<candidate_filter> {};

TEST_P(each_filter, passes_over_no_place_where_the_bytes_begin) {
  for (std::size_t n = 0; n <= 300; ++n) {
    for (std::size_t at = 0; at <= n; ++at) {
      // A second place in the same 16 bytes, of the other parity; in the
      // next 16 or the same 128; in the next 128.
      for (std::size_t gap : {3, 37, 130}) {
        auto block = filler(n);
        std::vector<std::size_t> placed;
        for (std::size_t p : {at, at + gap}) {
          if (p + 3 > n) continue;
          put_head(&block[p]);
          placed.push_back(p);
        }
        std::vector<std::size_t> got = candidates(GetParam(), block.get(), n);
        for (std::size_t p : placed)
          EXPECT_NE(std::find(got.begin(), got.end(), p), got.end())
              << "n " << n << ", \"pal\" at " << p << " and " << at + gap;
        if (placed.empty()) {
          EXPECT_TRUE(got.empty()) << "n " << n;
        }
      }
    }
  }
}

// A block that begins with the last two of the three bytes, as the part
// after a place given does: the place one byte before it is not the block's.
// Short enough for the pairs taken one at a time, then long enough for 16
// bytes at a time, and for 128.
TEST_P(each_filter, gives_no_place_before_the_block) {
  for (std::size_t n : {7, 40, 300}) {
    auto block = filler(n);
    put_head(&block[0]);
    put_head(&block[n - 3]);
    std::vector<std::size_t> got =
        candidates(GetParam(), block.get() + 1, n - 1);
    EXPECT_EQ(got, std::vector<std::size_t>{n - 4}) << "n " << n;
  }
}

std::vector<candidate_filter> filters_here() {
  std::vector<candidate_filter> all;
  for (const candidate_filter* f = runnable_filters(); *f; ++f)
    all.push_back(*f);
  return all;
}

// Named by rank: 0 the fastest, which the scan takes.
INSTANTIATE_TEST_SUITE_P(runnable, each_filter,
                         testing::ValuesIn(filters_here()),
                         [](const testing::TestParamInfo<candidate_filter>& i) {
                           return "rank_" + std::to_string(i.index);
                         });

}  // namespace
