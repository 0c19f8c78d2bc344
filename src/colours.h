#ifndef RID_COLOURS_H_
#define RID_COLOURS_H_

// Where the programs' colours come from: a palette file, or VQ.EXE.

#include <optional>

#include "messages.h"
#include "palette.h"

constexpr char target_name[] = "VQ.EXE";

// Opens the palette file `name`, fills `palette` from it with `read`
// (read_palette or load_palette) and closes it. The failure to report, if
// any.
std::optional<message> read_palette_file(const char* name,
                                         palette_bytes& palette,
                                         palette_read (*read)(os_file,
                                                              palette_bytes&));

// The colours of VQ.EXE's palette block, in the palette file's order, found
// as rid finds them but with VQ.EXE opened for reading only. The failure to
// report, if any.
std::optional<message> read_target_colours(palette_bytes& rgb);

#endif  // RID_COLOURS_H_
