#ifndef RID_PLATFORM_WIN32_WIDE_H_
#define RID_PLATFORM_WIN32_WIDE_H_

#include <windows.h>

#include <string>
#include <string_view>

// `s`, in `code_page`, as the UTF-16 that Windows' calls take.
inline std::wstring widen(std::string_view s, UINT code_page) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(code_page, 0, s.data(),
                              static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  if (n > 0)
    MultiByteToWideChar(code_page, 0, s.data(), static_cast<int>(s.size()),
                        w.data(), n);
  return w;
}

#endif  // RID_PLATFORM_WIN32_WIDE_H_
