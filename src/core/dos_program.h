#ifndef RID_CORE_DOS_PROGRAM_H_
#define RID_CORE_DOS_PROGRAM_H_

// Whether bytes that begin with `head`, `n` of them, are a DOS program's,
// as VQ.EXE is: MZ, or ZM. Such a file is never a disk, a palette or a
// list of colours.

#include <cstddef>

bool is_dos_program(const unsigned char* head, std::size_t n);

#endif  // RID_CORE_DOS_PROGRAM_H_
