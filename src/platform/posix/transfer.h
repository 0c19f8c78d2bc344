#ifndef RID_PLATFORM_POSIX_TRANSFER_H_
#define RID_PLATFORM_POSIX_TRANSFER_H_

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

// Repeats one system call, given how much is done, until `size` bytes are
// through or it reports the end; -1 on error.
template <class Call>
long transfer(std::size_t size, Call call) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = call(done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

#endif  // RID_PLATFORM_POSIX_TRANSFER_H_
