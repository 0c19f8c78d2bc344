#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform.h"

namespace {

constexpr UINT shift_jis = 932;

std::wstring widen(std::string_view s, UINT code_page) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(code_page, 0, s.data(),
                              static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  if (n > 0)
    MultiByteToWideChar(code_page, 0, s.data(), static_cast<int>(s.size()),
                        w.data(), n);
  return w;
}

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

HANDLE handle_of(os_file f) {
  return reinterpret_cast<HANDLE>(f);
}

os_file open_regular(const char* name, DWORD access, DWORD share) {
  HANDLE h = CreateFileW(widen(name, CP_UTF8).c_str(), access, share, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return no_file;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return no_file;
  }
  return reinterpret_cast<os_file>(h);
}

// ReadFile and WriteFile at an offset, or at the file position when offset
// is negative, repeated until `size` bytes are through or the end is met.
// The count, or -1 on error.
template <class Call>
long transfer(std::size_t size, std::int64_t offset, Call call) {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    OVERLAPPED* where = nullptr;
    if (offset >= 0) {
      auto o = static_cast<std::uint64_t>(offset) + done;
      at.Offset = static_cast<DWORD>(o);
      at.OffsetHigh = static_cast<DWORD>(o >> 32);
      where = &at;
    }
    DWORD n = 0;
    if (!call(done, static_cast<DWORD>(size - done), &n, where)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return static_cast<long>(done);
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

// Windows names are case-blind already: the exact name finds the file.
// Others may read and write it meanwhile, as on the other systems, so that
// runs at once each get their turn.
os_file open_regular_file(const char* name, open_mode how) {
  DWORD access =
      how == open_mode::read_only ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  return open_regular(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

// Windows opens a device for a reserved name (NUL, CON, COM1, ... in any
// case, with any extension, trailing spaces or dots, in any folder): the
// handle tells, not a list of the names.
name_state look_up_name(const char* name) {
  HANDLE h = CreateFileW(
      widen(name, CP_UTF8).c_str(), 0,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
      nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return name_state::free;
    if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION)
      return name_state::taken;
    return name_state::unusable;
  }
  bool on_disk = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  return on_disk ? name_state::taken : name_state::unusable;
}

temporary_file create_temporary(const char* name) {
  static std::string temporary;
  std::string_view n = name;
  std::size_t end = n.find_last_of("\\/:");
  std::string folder(n.substr(0, end == std::string_view::npos ? 0 : end + 1));
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "rid-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(attempt) + ".tmp";
    HANDLE h = CreateFileW(widen(temporary, CP_UTF8).c_str(), GENERIC_WRITE, 0,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      if (GetFileType(h) == FILE_TYPE_DISK)
        return {reinterpret_cast<os_file>(h), temporary.c_str()};
      CloseHandle(h);
      break;
    }
    if (GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      break;
  }
  return {};
}

// Without MOVEFILE_REPLACE_EXISTING the move refuses a name that exists.
bool give_name(const char* from, const char* to, bool& existed) {
  if (MoveFileExW(widen(from, CP_UTF8).c_str(), widen(to, CP_UTF8).c_str(),
                  MOVEFILE_WRITE_THROUGH))
    return true;
  existed = GetLastError() == ERROR_FILE_EXISTS ||
            GetLastError() == ERROR_ALREADY_EXISTS;
  return false;
}

bool remove_file(const char* name) {
  return DeleteFileW(widen(name, CP_UTF8).c_str()) != 0;
}

os_file open_to_read(const char* name) {
  return open_regular(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

long read_next(os_file f, void* buffer, std::size_t size) {
  auto* b = static_cast<char*>(buffer);
  return transfer(size, -1,
                  [&](std::size_t done, DWORD n, DWORD* got, OVERLAPPED*) {
                    return ReadFile(handle_of(f), b + done, n, got, nullptr);
                  });
}

long read_at(os_file f, void* buffer, std::size_t size, std::int64_t offset) {
  auto* b = static_cast<char*>(buffer);
  return transfer(size, offset,
                  [&](std::size_t done, DWORD n, DWORD* got, OVERLAPPED* at) {
                    return ReadFile(handle_of(f), b + done, n, got, at);
                  });
}

bool write_at(os_file f, const void* buffer, std::size_t size,
              std::int64_t offset) {
  auto* b = static_cast<const char*>(buffer);
  return transfer(size, offset,
                  [&](std::size_t done, DWORD n, DWORD* got, OVERLAPPED* at) {
                    return WriteFile(handle_of(f), b + done, n, got, at);
                  }) == static_cast<long>(size);
}

text_encoding name_encoding() {
  return text_encoding::unicode;
}

std::int64_t file_size(os_file f) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_of(f), &size)) return -1;
  return size.QuadPart;
}

bool close_file(os_file f) {
  return CloseHandle(handle_of(f)) != 0;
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
