/*
 * Looks a name up, creates a temporary file in that name's folder, and moves a file to a name
 * without replacing what is there. Names come in as UTF-8 and are widened for each system call;
 * the last error tells a taken name from other failures.
 */
#include "platform/names.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32/wide.h"

// Windows opens a device for a reserved name (NUL, CON, COM1, ... in any
// case, with any extension, trailing spaces or dots, in any folder): the
// handle tells, not a list of the names.
name_state look_up_name(const char* name) {
  // Asking for no access and sharing everything lets files open elsewhere be looked up; the flags
  // also open folders, and a link itself rather than its target.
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
    // A missing folder ends here too, as ERROR_PATH_NOT_FOUND.
    return name_state::unusable;
  }
  bool on_disk = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  return on_disk ? name_state::taken : name_state::unusable;
}

temporary_file create_temporary(const char* name) {
  // Static, as the result points into it: the next call overwrites the name.
  static std::string temporary;
  std::string_view n = name;
  // "C:\a\b.exe" gives "C:\a\", "C:b.exe" gives "C:", and a bare name gives nothing.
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
    // Only a name already in use is worth the next number.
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
  // Set only on failure; success leaves it untouched.
  existed = GetLastError() == ERROR_FILE_EXISTS ||
            GetLastError() == ERROR_ALREADY_EXISTS;
  return false;
}

bool remove_file(const char* name) {
  return DeleteFileW(widen(name, CP_UTF8).c_str()) != 0;
}

bool asks_for_help(const char* arg) {
  return std::string_view(arg) == "/?";
}
