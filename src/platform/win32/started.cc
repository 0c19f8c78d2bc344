#include "platform/started.h"

#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/names.h"
#include "platform/win32/wide.h"

namespace {

bool is_console(DWORD which) {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// The folder part of `name`, its separator kept; empty for a bare name.
std::string folder_of(const std::string& name) {
  std::size_t end = name.find_last_of("\\/:");
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

bool same_ascii_blind(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

std::string current_folder() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring w(n, L'\0');
  w.resize(GetCurrentDirectoryW(n, w.data()));
  std::string s = narrow(w);
  if (!s.empty() && s.back() != '\\') s += '\\';
  return s;
}

std::string program_folder() {
  std::wstring w(MAX_PATH, L'\0');
  for (;;) {
    DWORD n =
        GetModuleFileNameW(nullptr, w.data(), static_cast<DWORD>(w.size()));
    if (n == 0) return {};
    if (n < w.size()) {
      w.resize(n);
      break;
    }
    w.resize(w.size() * 2);
  }
  return folder_of(narrow(w));
}

}  // namespace

// Explorer, a shortcut and a drop give the program a console that it alone
// is attached to. Wine gives one on a Unix terminal too, but without a
// title, which every window of a console shows (a long one is cut short
// here, which is enough to tell).
bool console_of_its_own() {
  DWORD processes[2];
  wchar_t title[1024];
  return GetConsoleProcessList(processes, 2) == 1 &&
         is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE) &&
         GetConsoleTitleW(title, 1024) > 0;
}

// The console of a Japanese Windows is at code page 932: at any other the
// font may show no Japanese.
text_encoding own_words_encoding() {
  text_encoding e = message_encoding();
  if (e == text_encoding::unicode && GetConsoleOutputCP() != 932)
    return text_encoding::romaji;
  return e;
}

// A key pressed before the line was shown is not the answer to it; a key
// let go, or any other event, is not a key pressed.
void wait_for_key(std::string_view line) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(in);
  if (!write_message(line, {}, {})) return;
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(in, &record, 1, &got) || got == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

found_target find_beside(const char* palette) {
  static std::string target, folders;
  target.clear();
  folders.clear();
  const std::string looked[] = {current_folder(), folder_of(palette),
                                program_folder()};
  for (std::size_t i = 0; i < 3 && target.empty(); ++i) {
    const std::string& folder = looked[i];
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j)
      seen = seen || same_ascii_blind(looked[j], folder);
    if (folder.empty() || seen) continue;
    if (look_up_name((folder + "VQ.EXE").c_str()) == name_state::taken)
      target = folder + "VQ.EXE";
    else
      folders += folder + "\n";
  }
  found_target found;
  found.target = target.empty() ? nullptr : target.c_str();
  found.folders = folders.c_str();
  return found;
}
