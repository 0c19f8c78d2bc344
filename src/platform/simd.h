#ifndef RID_PLATFORM_SIMD_H_
#define RID_PLATFORM_SIMD_H_

// Whether the processor has AVX2, or AVX-512's byte and word instructions,
// and the system saves their registers (for AVX-512 the opmasks and the
// 512-bit registers too), as the system found when the process started:
// asking the processor again costs some 20 us on a virtual machine, which
// traps the question, as much as a small file's whole scan. false where
// the system cannot say. Asked by the x86-64 filters; posix/simd.cc and
// win32/simd.cc keep them.
bool avx2_usable();
bool avx512bw_usable();

#endif  // RID_PLATFORM_SIMD_H_
