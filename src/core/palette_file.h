#ifndef RID_CORE_PALETTE_FILE_H_
#define RID_CORE_PALETTE_FILE_H_

// The 48-byte palette file, read by name or by handle.

#include <optional>

#include "core/messages.h"
#include "core/palette.h"
#include "platform/files.h"

// The first 48 bytes of the palette file `name` open as `palette_file`,
// from its current position. The failure to report, if any.
std::optional<outcome> read_palette(os_file palette_file, const char* name,
                                    file_colours& palette);

class target;

// What may stand as the palette file `name`, open as `palette_file`, for
// the colours to go into `t`: the failure to report where it may not, or
// none.
using palette_rule = std::optional<outcome> (*)(os_file palette_file,
                                                const char* name, target& t);

// Opens the palette file `name`, reads its colours and closes it; given a
// rule, a file that `rule` refuses for `*t` is refused. The failure to
// report, if any.
std::optional<outcome> read_palette_file(const char* name,
                                         file_colours& palette,
                                         palette_rule rule = nullptr,
                                         target* t = nullptr);

#endif  // RID_CORE_PALETTE_FILE_H_
