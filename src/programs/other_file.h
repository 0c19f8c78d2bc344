#ifndef RID_PROGRAMS_OTHER_FILE_H_
#define RID_PROGRAMS_OTHER_FILE_H_

// What a file that gave no list of colours is instead, by its bytes: a
// program, or a disk image where the build reads them (other_file-images.cc;
// other_file-plain.cc knows programs alone).

#include <optional>

#include "core/messages.h"
#include "platform/files.h"

// The refusal that says what the open file `list` is, if it is a program
// or a disk image.
std::optional<message> other_file_refusal(os_file list);

#endif  // RID_PROGRAMS_OTHER_FILE_H_
