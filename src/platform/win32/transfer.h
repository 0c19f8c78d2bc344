#ifndef RID_PLATFORM_WIN32_TRANSFER_H_
#define RID_PLATFORM_WIN32_TRANSFER_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>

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

#endif  // RID_PLATFORM_WIN32_TRANSFER_H_
