// A swatch file's channel floats read as levels in integers alone, held
// against the float arithmetic they stand for, over bit patterns of every
// kind: zeros of both signs, denormals, each level's edges, 1 and past it,
// infinities and NaNs.

#include "core/colour_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The level as floats give it: v*510, cut, halved with the half rounded up.
list_fault by_floats(std::uint32_t bits, unsigned char& level) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  if (!(v >= 0)) return list_fault::not_a_colour;
  if (v > 1) return list_fault::too_large;
  const auto twice = static_cast<unsigned>(v * 510);
  level = nearest_level((twice + 1) / 2);
  return list_fault::none;
}

std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(swatch_level, agrees_with_the_float_arithmetic) {
  std::vector<std::uint32_t> patterns = {
      0x00000000, 0x80000000, 0x00000001, 0x007FFFFF, 0x00800000, 0x80000001,
      0x3F7FFFFF, 0x3F800000, 0x3F800001, 0xBF800000, 0x7F7FFFFF, 0x7F800000,
      0xFF800000, 0x7F800001, 0x7FC00000, 0xFFC00000, 0xFFFFFFFF, 0x7FFFFFFF};
  // Around each edge between two levels, v*510 = 34k + 17, and around
  // each edge of the rounding, v*510 = 2k + 1; the float product rounds
  // some products just short of one up onto it.
  for (unsigned odd = 1; odd < 510; odd += 2) {
    const std::uint32_t edge = bits_of(static_cast<float>(odd) / 510);
    for (std::uint32_t b = edge - 300; b <= edge + 300; ++b)
      patterns.push_back(b);
  }
  // And a spread over every pattern, of every sign and exponent.
  for (std::uint64_t b = 0; b <= 0xFFFFFFFF; b += 65521)
    patterns.push_back(static_cast<std::uint32_t>(b));
  int levels_seen = 0;
  for (std::uint32_t b : patterns) {
    unsigned char want = 0xAA, got = 0xAA;
    const list_fault expected = by_floats(b, want);
    ASSERT_EQ(swatch_level(b, got), expected) << std::hex << b;
    ASSERT_EQ(got, want) << std::hex << b;
    levels_seen |= expected == list_fault::none ? 1 << got : 0;
  }
  EXPECT_EQ(levels_seen, 0xFFFF);
}

TEST(swatch_level, reads_the_values_a_swatch_file_holds) {
  struct value {
    float v;
    list_fault fault;
    unsigned char level;
  };
  for (const value& c :
       {value{0.0f, list_fault::none, 0}, value{-0.0f, list_fault::none, 0},
        value{1.0f, list_fault::none, 15}, value{0.5f, list_fault::none, 8},
        // 8.5/255 and 8.4/255: 9 and 8 of 255, on either side of level 1.
        value{8.5f / 255, list_fault::none, 1},
        value{8.4f / 255, list_fault::none, 0},
        value{1.0001f, list_fault::too_large, 0xAA},
        value{-0.25f, list_fault::not_a_colour, 0xAA}}) {
    unsigned char level = 0xAA;
    EXPECT_EQ(swatch_level(bits_of(c.v), level), c.fault) << c.v;
    EXPECT_EQ(level, c.level) << c.v;
  }
}

}  // namespace
