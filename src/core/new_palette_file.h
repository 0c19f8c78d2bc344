#ifndef RID_CORE_NEW_PALETTE_FILE_H_
#define RID_CORE_NEW_PALETTE_FILE_H_

// A palette file made new, as rid-save and rid-make make one.

#include "core/messages.h"
#include "core/palette.h"

// Makes the palette file `name` holding `palette`: `done` once the file is
// whole under that name, else the failure, with the name it is about. A
// file that exists is never replaced. The colours are written under a
// temporary name and read back before the file takes its own, so the name
// never stands for part of a palette, whatever ends the run.
outcome create_palette_file(const char* name, const file_colours& palette,
                            message done);

#endif  // RID_CORE_NEW_PALETTE_FILE_H_
