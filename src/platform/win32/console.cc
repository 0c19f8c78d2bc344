#include "platform/console.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/win32/transfer.h"
#include "platform/win32/wide.h"

namespace {

constexpr UINT shift_jis = 932;

// Characters that code page 932 cannot hold become "?".
std::string to_shift_jis(std::string_view utf8) {
  std::wstring w = widen(utf8, CP_UTF8);
  if (w.empty()) return {};
  // No best fit: a name must not turn into another name, "U" for "Ü".
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  int n =
      WideCharToMultiByte(shift_jis, flags, w.data(),
                          static_cast<int>(w.size()), nullptr, 0, "?", nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  if (n > 0)
    WideCharToMultiByte(shift_jis, flags, w.data(), static_cast<int>(w.size()),
                        s.data(), n, "?", nullptr);
  return s;
}

template <class Char>
std::basic_string<Char> with_crlf(std::basic_string<Char> s) {
  std::basic_string<Char> out;
  for (Char c : s) {
    if (c == Char('\n')) out += Char('\r');
    out += c;
  }
  return out;
}

bool on_console(HANDLE out) {
  DWORD mode;
  return GetConsoleMode(out, &mode) != 0;
}

bool write_all(HANDLE out, const std::string& bytes) {
  return transfer(bytes.size(), -1,
                  [&](std::size_t done, DWORD n, DWORD* got, OVERLAPPED*) {
                    return WriteFile(out, bytes.data() + done, n, got, nullptr);
                  }) == static_cast<long>(bytes.size());
}

}  // namespace

// Handles are not small numbers, so no file can take the place of a missing
// standard output; writing to one fails.
bool start_process() {
  return true;
}

// A process started without a standard output has no handle for it.
bool output_was_closed() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  return out == nullptr || out == INVALID_HANDLE_VALUE;
}

// Colour where the console takes virtual-terminal sequences, as Windows
// Terminal and the console of Windows 10 and later do.
output output_kind() {
  DWORD mode;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
    return output::redirected;
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour && *no_colour ? output::terminal : output::colour_terminal;
}

// A console older than Windows 10 refuses the mode.
bool start_colour() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  return GetConsoleMode(out, &mode) &&
         SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// A console is written in UTF-16 through WriteConsoleW, whatever its code
// page; a file or pipe gets the Shift_JIS bytes with CR LF, as under MS-DOS.
text_encoding message_encoding() {
  return on_console(GetStdHandle(STD_OUTPUT_HANDLE)) ? text_encoding::unicode
                                                     : text_encoding::shift_jis;
}

text_encoding name_encoding() {
  return text_encoding::unicode;
}

bool write_message(std::string_view head, std::string_view arg,
                   std::string_view tail) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (on_console(out)) {
    std::wstring text = with_crlf(widen(head, CP_UTF8) + widen(arg, CP_UTF8) +
                                  widen(tail, CP_UTF8));
    DWORD written = 0;
    return WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()),
                         &written, nullptr) &&
           written == text.size();
  }
  return write_all(out, with_crlf(std::string(head) + to_shift_jis(arg) +
                                  std::string(tail)));
}
