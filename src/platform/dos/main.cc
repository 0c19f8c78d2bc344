// The DOS entry, reached from start.S on a 386 or later: the command
// tail in the PSP split into arguments, then the program.

#include <cstddef>
#include <cstdlib>

#include "platform/console.h"
#include "platform/entry.h"

extern "C" {
// Shown by the startup on a processor older than the 386, or when the
// program's memory cannot hold its zeroed data and its stack: each in
// Shift_JIS and in romaji.
#define MESSAGE(name, status, text, romaji)                  \
  [[maybe_unused]] constexpr const char* text_##name = text; \
  [[maybe_unused]] constexpr const char* romaji_##name = romaji;
#include "messages-shift_jis.def"
#undef MESSAGE
extern const char* const dos_needs_386[] = {text_needs_386, romaji_needs_386};
extern const char* const dos_no_memory[] = {text_no_memory, romaji_no_memory};

[[noreturn]] void dos_main();
}

namespace {

constexpr int max_args = 64;

// The PSP's command tail: a length at 80h, then the characters, ending in
// CR; arguments are separated by spaces or tabs.
int split_tail(char* argv[]) {
  static char tail[128];
  const auto* command_tail =
      reinterpret_cast<const volatile unsigned char*>(0x80);
  std::size_t n = command_tail[0];
  if (n > 126) n = 126;
  for (std::size_t i = 0; i < n; ++i)
    tail[i] = static_cast<char>(command_tail[1 + i]);
  int argc = 1;
  for (std::size_t i = 0; i < n && argc < max_args;) {
    while (i < n && (tail[i] == ' ' || tail[i] == '\t' || tail[i] == '\r'))
      tail[i++] = '\0';
    if (i == n) break;
    argv[argc++] = &tail[i];
    while (i < n && tail[i] != ' ' && tail[i] != '\t' && tail[i] != '\r')
      ++i;
  }
  argv[argc] = nullptr;
  return argc;
}

}  // namespace

void dos_main() {
  static char program[] = "RID";
  static char* argv[max_args + 1] = {program};
  int argc = split_tail(argv);
  if (!start_process()) std::exit(status_failure);
  run_program(argc, argv);
}
