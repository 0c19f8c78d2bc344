#include "platform/simd.h"

#include <cpuid.h>
#include <windows.h>

bool avx2_usable() {
  return IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE);
}

// Windows names AVX-512's foundation, which it answers for the system's
// saving of the registers too, but not its byte and word instructions:
// those the processor is asked, once, as the scan starts.
bool avx512bw_usable() {
  if (!IsProcessorFeaturePresent(PF_AVX512F_INSTRUCTIONS_AVAILABLE))
    return false;
  unsigned a, b, c, d;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX512BW);
}
