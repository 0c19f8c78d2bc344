#ifndef RID_PALETTE_FILE_H_
#define RID_PALETTE_FILE_H_

// The 48-byte palette file: read by name or by handle, and made new.

#include <optional>

#include "messages.h"
#include "palette.h"
#include "platform.h"

// The first 48 bytes of the palette file open as `palette_file`, from its
// current position. The failure to report, if any.
std::optional<message> read_palette(os_file palette_file,
                                    file_colours& palette);

// Opens the palette file `name`, reads its colours and closes it. The
// failure to report, if any.
std::optional<message> read_palette_file(const char* name,
                                         file_colours& palette);

// Makes the palette file `name` holding `palette`: `done` once the file is
// whole under that name, else the failure, with the name it is about. A
// file that exists is never replaced. The colours are written under a
// temporary name and read back before the file takes its own, so the name
// never stands for part of a palette, whatever ends the run.
outcome create_palette_file(const char* name, const file_colours& palette,
                            message done);

#endif  // RID_PALETTE_FILE_H_
