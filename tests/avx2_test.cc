// The x86-64 filter takes AVX2 exactly where the processor runs it: the
// system's answer, read once at the start, agrees with the processor's own.

#include "platform/avx2.h"

#include <gtest/gtest.h>

namespace {

TEST(avx2_usable, agrees_with_the_processor) {
  __builtin_cpu_init();
  EXPECT_EQ(avx2_usable(), __builtin_cpu_supports("avx2") != 0);
}

}  // namespace
