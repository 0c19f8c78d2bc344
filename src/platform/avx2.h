#ifndef RID_PLATFORM_AVX2_H_
#define RID_PLATFORM_AVX2_H_

// Whether the processor has AVX2 and the system saves its registers, as the
// system found when the process started: asking the processor again costs
// some 20 us on a virtual machine, which traps the question, as much as a
// small file's whole scan. false where the system cannot say. Asked by the
// x86-64 filter; avx2-posix.cc and avx2-win32.cc keep it.
bool avx2_usable();

#endif  // RID_PLATFORM_AVX2_H_
