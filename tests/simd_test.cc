// The x86-64 filters take AVX2 and AVX-512 exactly where the processor runs
// them: the system's answers, read once at the start, agree with the
// processor's own.

#include "platform/simd.h"

#include <gtest/gtest.h>

namespace {

TEST(simd_usable, agrees_with_the_processor) {
  __builtin_cpu_init();
  EXPECT_EQ(avx2_usable(), __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(avx512bw_usable(), __builtin_cpu_supports("avx512bw") != 0);
}

}  // namespace
