// glibc finds the processor's features as the process starts, and marks
// one active only where the system saves its registers; another C library
// gives no answer, and the scan keeps to SSE2.

#include <unistd.h>  // names the C library
#if defined(__GLIBC__) && defined(__x86_64__)
#if __GLIBC_PREREQ(2, 33)
// A C header: its _Bool is no C++ type to clang.
#define _Bool bool  // NOLINT(bugprone-reserved-identifier)
#include <sys/platform/x86.h>
#undef _Bool
#define RID_GLIBC_CPU_FEATURES 1
#endif
#endif

#include "platform/simd.h"

bool avx2_usable() {
#ifdef RID_GLIBC_CPU_FEATURES
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return false;
#endif
}

bool avx512bw_usable() {
#ifdef RID_GLIBC_CPU_FEATURES
  return CPU_FEATURE_ACTIVE(AVX512BW);
#else
  return false;
#endif
}
