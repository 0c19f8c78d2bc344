// Each in-block filter of the build, for every length up to a few rounds of
// its widest step, with three bytes at every place and again at places in the
// same round and in later ones: every place where they begin is among the
// places it gives, in order, each inside the part of the block it was asked
// about, and a block without them gives none; and in blocks of random bytes
// of the three, begun at every offset of a cache line. Each block is exactly
// n bytes of the heap, so that a sanitized build catches a read past it. A
// filter the processor cannot run is skipped.

#include "core/prefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// Names a filter in a failure's report.
void PrintTo(const prefilter& f, std::ostream* out) {
  *out << f.name;
}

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

class each_filter : public testing::TestWithParam<prefilter> {
 protected:
  void SetUp() override {
    if (GetParam().usable && !GetParam().usable())
      GTEST_SKIP() << "this processor does not run " << GetParam().name;
  }
  candidate_filter filter() const { return GetParam().find; }
};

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
        std::vector<std::size_t> got = candidates(filter(), block.get(), n);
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
    std::vector<std::size_t> got = candidates(filter(), block.get() + 1, n - 1);
    EXPECT_EQ(got, std::vector<std::size_t>{n - 4}) << "n " << n;
  }
}

// Bytes drawn from the three alone make near misses of every kind: pairs
// of them across each load's and each pair's edges, and places in every
// pair of a load. The places given, less those where the three bytes are
// not, are exactly the places where they are.
TEST_P(each_filter, finds_every_place_among_near_misses) {
  std::mt19937 random(38);
  for (std::size_t n : {5, 31, 64, 95, 256, 300, 511, 4093}) {
    for (std::size_t from = 0; from < 64 && from < n; ++from) {
      auto block = std::make_unique<unsigned char[]>(n);
      // Sparse, so that places lie far apart as well as side by side.
      std::size_t kinds = from % 2 ? 3 : 40;
      for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = random() % kinds;
        block[i] = k < 3 ? head[k] : 'x';
      }
      std::vector<std::size_t> want;
      for (std::size_t p = from; p + 3 <= n; ++p)
        if (std::equal(head, head + 3, &block[p])) want.push_back(p - from);
      std::vector<std::size_t> got;
      for (std::size_t p : candidates(filter(), block.get() + from, n - from))
        if (p + 3 <= n - from && std::equal(head, head + 3, &block[from + p]))
          got.push_back(p);
      EXPECT_EQ(got, want) << "n " << n << ", from " << from;
    }
  }
}

std::vector<prefilter> filters_here() {
  std::vector<prefilter> all;
  for (const prefilter* f = build_filters(); f->name; ++f)
    all.push_back(*f);
  return all;
}

// Named by the filter.
INSTANTIATE_TEST_SUITE_P(built, each_filter, testing::ValuesIn(filters_here()),
                         [](const testing::TestParamInfo<prefilter>& i) {
                           std::string name = i.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The scan's filter is the first the processor runs, and the last of the
// build runs on every processor.
TEST(chosen_filter, is_the_first_the_processor_runs) {
  std::vector<prefilter> all = filters_here();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().usable, nullptr);
  auto first = std::find_if(all.begin(), all.end(), [](const prefilter& f) {
    return !f.usable || f.usable();
  });
  EXPECT_EQ(chosen_filter().find, first->find);
}

}  // namespace
