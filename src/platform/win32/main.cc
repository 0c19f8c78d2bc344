#include <windows.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/entry.h"
#include "platform/win32/wide.h"

// The arguments arrive in UTF-16, so that any name opens whatever the ANSI
// code page; the installer takes them in UTF-8.
int wmain(int argc, wchar_t* wargv[]) {
  if (!start_process()) return status_failure;
  std::vector<std::string> args(static_cast<std::size_t>(argc));
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::size_t i = 0; i < args.size(); ++i) {
    args[i] = narrow(wargv[i]);
    argv.push_back(args[i].data());
  }
  argv.push_back(nullptr);
  run_program(argc, argv.data());
}
