// Preloaded into the programs to make chosen calls of the C library fail.
//
// RID_FAULT="ENTRY;ENTRY;..." where an entry is CALL=ACTIONS, for every use
// of CALL, or CALL@FILE=ACTIONS, for its uses on the files whose names
// match FILE as the shell matches names ("VQ.EXE", "*.tmp"). A file's name
// is the one the program gave: to open for read, pread, pwrite and close,
// to the call itself for unlink, and the old name for linkat and renameat2.
// The first entry that fits a use decides it.
//
// ACTIONS, separated by ',', say what the entry's first, second, ... use
// does; a last action ending in '*' holds for every use after it, and uses
// past the list are left alone. An action is "ok", "short" (half the request
// really done, its count returned), "pause" (the call made as asked, after a
// pause of up to 10 ms whose length differs in every use and process, as
// when the system lets other processes run between two calls), "abort" (a
// call that must never be made ends the process by SIGABRT), "kill" (the
// process is killed there, as by a power cut) or an errno name (the call
// fails with it; close really closes first). Calls: open, read, pread,
// pwrite, close, unlink, linkat, renameat2 and malloc (only requests of the
// scan's block size count, so that the C library's own allocations go on).
//
// The programs are built with 64-bit file offsets, so their open, pread and
// pwrite are the C library's open64, pread64 and pwrite64: those are the
// names wrapped, the plain ones passing on to them for a build that uses
// those.

#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/scan.h"

namespace {

enum class act { real, half, error };

struct outcome {
  act what = act::real;
  int err = 0;
};

int errno_named(const char* s, std::size_t n) {
  struct {
    const char* name;
    int value;
  } const names[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EMFILE", EMFILE},
                     {"ENOMEM", ENOMEM}, {"EINVAL", EINVAL}, {"EFBIG", EFBIG},
                     {"EDQUOT", EDQUOT}, {"EINTR", EINTR},   {"EACCES", EACCES},
                     {"EEXIST", EEXIST}, {"EPERM", EPERM}};
  for (const auto& e : names)
    if (std::strlen(e.name) == n && std::strncmp(e.name, s, n) == 0)
      return e.value;
  std::abort();
}

// Pauses of one length would keep processes that start together in step.
void pause_a_moment() {
  static unsigned state = static_cast<unsigned>(getpid()) * 2654435761u;
  state = state * 1103515245u + 12345u;
  timespec t{0, static_cast<long>((state >> 8) % 10000000)};
  nanosleep(&t, nullptr);
}

// Whether the FILE of an entry, [from, to), matches `name`.
bool names_match(const char* from, const char* to, const char* name) {
  char pattern[256];
  auto n = static_cast<std::size_t>(to - from);
  if (!name || n >= sizeof pattern) return false;
  std::memcpy(pattern, from, n);
  pattern[n] = '\0';
  return fnmatch(pattern, name, 0) == 0;
}

// What the next use of `call` on the file `name` (or none) does. Reads the
// environment afresh each time; for malloc, which names no file, it
// allocates nothing, so that it is safe there.
outcome plan(const char* call, const char* name) {
  static unsigned uses[32];  // of each entry, in the order of the plan
  const char* text = std::getenv("RID_FAULT");
  std::size_t len = std::strlen(call);
  unsigned entry = 0;
  for (const char* p = text; p && *p; ++entry) {
    const char* end = std::strchr(p, ';');
    if (!end) end = p + std::strlen(p);
    const char* a = std::strchr(p, '=');
    if (!a || a > end || entry >= sizeof uses / sizeof uses[0]) std::abort();
    bool fits =
        std::strncmp(p, call, len) == 0 &&
        (p[len] == '=' || (p[len] == '@' && names_match(p + len + 1, a, name)));
    if (fits) {
      unsigned use = uses[entry]++;
      ++a;
      for (unsigned i = 0;; ++i) {
        const char* stop = a;
        while (stop < end && *stop != ',')
          ++stop;
        bool repeat = stop > a && stop[-1] == '*';
        std::size_t n = static_cast<std::size_t>(stop - a) - (repeat ? 1 : 0);
        if (i == use || (repeat && i < use)) {
          if (n == 2 && std::strncmp(a, "ok", 2) == 0) return {};
          if (n == 5 && std::strncmp(a, "short", 5) == 0) return {act::half, 0};
          if (n == 5 && std::strncmp(a, "pause", 5) == 0) {
            pause_a_moment();
            return {};
          }
          if (n == 5 && std::strncmp(a, "abort", 5) == 0) std::abort();
          if (n == 4 && std::strncmp(a, "kill", 4) == 0) raise(SIGKILL);
          return {act::error, errno_named(a, n)};
        }
        if (stop == end || repeat) return {};
        a = stop + 1;
      }
    }
    p = *end ? end + 1 : end;
  }
  return {};
}

// The name each descriptor was opened by, for the calls that take only the
// descriptor; empty where it is not known (a name too long, a descriptor
// past the table), which only entries without @FILE then fit.
char fd_names[64][256];

const char* name_of(int fd) {
  return fd >= 0 && fd < 64 && fd_names[fd][0] ? fd_names[fd] : nullptr;
}

void remember(int fd, const char* path) {
  if (fd < 0 || fd >= 64) return;
  bool fits = std::strlen(path) < sizeof fd_names[fd];
  std::strcpy(fd_names[fd], fits ? path : "");
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Plans the next use of `call`; errno is set when it is to fail.
outcome next_use(const char* call, const char* name) {
  outcome o = plan(call, name);
  if (o.what == act::error) errno = o.err;
  return o;
}

bool fails(const char* call, const char* name) {
  return next_use(call, name).what == act::error;
}

// A read or write of n bytes on descriptor fd, done by real(count) as
// planned.
template <class Real>
ssize_t transfer(const char* call, int fd, size_t n, Real real) {
  outcome o = next_use(call, name_of(fd));
  if (o.what == act::error) return -1;
  return real(o.what == act::half ? (n + 1) / 2 : n);
}

}  // namespace

extern "C" {

int open64(const char* path, int flags, ...) {
  static auto real = next<int (*)(const char*, int, ...)>("open64");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  if (fails("open", path)) return -1;
  int fd = real(path, flags, mode);
  remember(fd, path);
  return fd;
}

ssize_t read(int fd, void* buf, size_t n) {
  static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  return transfer("read", fd, n, [&](size_t k) { return real(fd, buf, k); });
}

ssize_t pread64(int fd, void* buf, size_t n, off_t off) {
  static auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
  return transfer("pread", fd, n,
                  [&](size_t k) { return real(fd, buf, k, off); });
}

ssize_t pread(int fd, void* buf, size_t n, off_t off) {
  return pread64(fd, buf, n, off);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t off) {
  static auto real =
      next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return transfer("pwrite", fd, n,
                  [&](size_t k) { return real(fd, buf, k, off); });
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) {
  return pwrite64(fd, buf, n, off);
}

int close(int fd) {
  static auto real = next<int (*)(int)>("close");
  int r = real(fd);
  bool fail = fails("close", name_of(fd));
  remember(fd, "");
  return fail ? -1 : r;
}

int unlink(const char* path) {
  static auto real = next<int (*)(const char*)>("unlink");
  return fails("unlink", path) ? -1 : real(path);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to,
           int flags) {
  static auto real =
      next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return fails("linkat", from) ? -1 : real(from_dir, from, to_dir, to, flags);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to,
              unsigned flags) {
  static auto real =
      next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return fails("renameat2", from) ? -1
                                  : real(from_dir, from, to_dir, to, flags);
}

// Passed on without dlsym, which allocates itself: to the sanitizer's
// allocator when one is loaded, else to the C library's.
void* __interceptor_malloc(size_t) __attribute__((weak));
void* __libc_malloc(size_t);

void* malloc(size_t n) {
  if (n == block_size && fails("malloc", nullptr)) return nullptr;
  return __interceptor_malloc ? __interceptor_malloc(n) : __libc_malloc(n);
}
}
