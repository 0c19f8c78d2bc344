#ifndef RID_PLATFORM_WIN32_WIDE_H_
#define RID_PLATFORM_WIN32_WIDE_H_

#include <windows.h>

#include <string>
#include <string_view>

// `s`, in `code_page`, as the UTF-16 that Windows' calls take.
std::wstring widen(std::string_view s, UINT code_page);

// The UTF-16 that Windows gives, `w`, in UTF-8.
std::string narrow(std::wstring_view w);

#endif  // RID_PLATFORM_WIN32_WIDE_H_
