#include <windows.h>

#include <string>
#include <vector>

#include "driver.h"

// The arguments arrive in UTF-16, so that any name opens whatever the ANSI
// code page; the installer takes them in UTF-8.
int wmain(int argc, wchar_t* wargv[]) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, nullptr, 0, nullptr,
                                nullptr);
    std::string a(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    if (n > 0)
      WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, a.data(), n, nullptr,
                          nullptr);
    a.resize(a.size() - 1);
    args.push_back(a);
  }
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  run_installer(argc, argv.data());
}
