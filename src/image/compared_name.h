#ifndef RID_IMAGE_COMPARED_NAME_H_
#define RID_IMAGE_COMPARED_NAME_H_

// A volume's name or path, stored or typed, as names are compared: ASCII
// letters in capitals and '\' as '/', but for a Shift_JIS character's
// second byte, which may read as either and is kept as it is; a long name
// in UTF-8, whose characters hold no ASCII byte, with ASCII letters in
// capitals.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text.h"

inline std::string compared_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (is_shift_jis_lead(static_cast<unsigned char>(c)) &&
        i + 1 < name.size()) {
      out += c;
      out += name[++i];
    } else {
      out += c == '\\' ? '/' : ascii_upper(c);
    }
  }
  return out;
}

inline std::string compared_long_name(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    c = ascii_upper(c);
  return out;
}

#endif  // RID_IMAGE_COMPARED_NAME_H_
