#include "platform/files.h"

#include <windows.h>

#include "platform/win32/transfer.h"
#include "platform/win32/wide.h"

namespace {

HANDLE handle_of(os_file f) {
  return reinterpret_cast<HANDLE>(f);
}

os_file open_regular(const char* name, DWORD access, DWORD share) {
  HANDLE h = CreateFileW(widen(name, CP_UTF8).c_str(), access, share, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return no_file;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    SetLastError(ERROR_BAD_FILE_TYPE);
    return no_file;
  }
  return reinterpret_cast<os_file>(h);
}

}  // namespace

// Windows names are case-blind already: the exact name finds the file.
// Others may read and write it meanwhile, as on the other systems, so that
// runs at once each get their turn.
os_file open_regular_file(const char* name, open_mode how) {
  DWORD access =
      how == open_mode::read_only ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  return open_regular(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

// Denying others writing fails where another program has the file open for
// writing, shared or not, as an emulator holds the image it runs; once
// open, no other program can open it for writing until it is closed. The
// read-only attribute binds every user.
os_file open_held_file(const char* name, bool& in_use) {
  os_file f = open_regular(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
  const DWORD error = GetLastError();
  in_use = f == no_file &&
           (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION);
  return f;
}

os_file open_to_read(const char* name) {
  return open_regular(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

bool same_file(os_file a, const char*, os_file b, const char*) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return GetFileInformationByHandle(handle_of(a), &ia) &&
         GetFileInformationByHandle(handle_of(b), &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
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

bool writes_may_be_lost() {
  return false;
}

std::int64_t file_size(os_file f) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_of(f), &size)) return -1;
  return size.QuadPart;
}

bool close_file(os_file f) {
  return CloseHandle(handle_of(f)) != 0;
}
