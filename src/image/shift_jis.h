#ifndef RID_IMAGE_SHIFT_JIS_H_
#define RID_IMAGE_SHIFT_JIS_H_

// Names as a FAT volume stores them, 8.3 names in Shift_JIS (code page
// 932, the PC-98's) and long names in UTF-16, and as the programs are given
// and print names.

#include <string>
#include <string_view>

#include "platform/text.h"

// `stored` in `to`; what `to` cannot hold (a pair that is no character, a
// character EUC-JP lacks, anything but ASCII in romaji) becomes '?'.
std::string from_shift_jis(std::string_view stored, text_encoding to);

// `name`, written in `from`, in Shift_JIS; a character Shift_JIS lacks
// becomes '?', which no stored name holds.
std::string to_shift_jis(std::string_view name, text_encoding from);

// A long name as stored, UTF-16, in UTF-8; half of a pair alone becomes
// U+FFFD.
std::string from_utf16(std::u16string_view stored);

// `name`, in UTF-8, in `to`, as from_shift_jis writes a character that `to`
// cannot hold.
std::string from_unicode(std::string_view name, text_encoding to);

// `name`, written in `from`, in UTF-8, as to_shift_jis and then
// from_shift_jis make it where `from` is not UTF-8 already.
std::string to_unicode(std::string_view name, text_encoding from);

#endif  // RID_IMAGE_SHIFT_JIS_H_
