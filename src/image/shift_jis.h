#ifndef RID_IMAGE_SHIFT_JIS_H_
#define RID_IMAGE_SHIFT_JIS_H_

// Names as a FAT volume stores them, in Shift_JIS (code page 932, the
// PC-98's), and as the programs are given and print names.

#include <string>
#include <string_view>

#include "platform/text.h"

// `stored` in `to`; what `to` cannot hold (a pair that is no character, a
// character EUC-JP lacks, anything but ASCII in romaji) becomes '?'.
std::string from_shift_jis(std::string_view stored, text_encoding to);

// `name`, written in `from`, in Shift_JIS; a character Shift_JIS lacks
// becomes '?', which no stored name holds.
std::string to_shift_jis(std::string_view name, text_encoding from);

#endif  // RID_IMAGE_SHIFT_JIS_H_
