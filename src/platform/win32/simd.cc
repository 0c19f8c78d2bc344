#include "platform/simd.h"

#include <cpuid.h>
#include <windows.h>

bool avx2_usable() {
  return IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE);
}

// Windows names AVX-512's foundation, and answers for the system's saving
// of its registers, but not its byte and word instructions: those the
// processor is asked, once a process.
bool avx512bw_usable() {
  static const bool usable = [] {
    if (!IsProcessorFeaturePresent(PF_AVX512F_INSTRUCTIONS_AVAILABLE))
      return false;
    unsigned a, b, c, d;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX512BW);
  }();
  return usable;
}
