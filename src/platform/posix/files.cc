#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/transfer.h"
#include "platform/text.h"

namespace {

bool same_ignoring_ascii_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (ascii_upper(*a) != ascii_upper(*b)) return false;
  return *a == *b;
}

// Whether `name` is there and is no regular file. node's file system drops
// O_NONBLOCK and would wait in the open of a FIFO: such a name is refused
// before it is opened; one put in its place meanwhile is refused by the
// open's O_NONBLOCK and the check after it.
bool names_no_regular_file(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && !S_ISREG(st.st_mode);
}

// O_NONBLOCK keeps a FIFO or device from blocking the open; a regular file
// ignores it.
int open_existing(const char* name, open_mode how) {
  if (names_no_regular_file(name)) {
    errno = EINVAL;
    return -1;
  }
  return open(name, (how == open_mode::read_write ? O_RDWR : O_RDONLY) |
                        O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// The one entry of the current directory that equals `name` but for ASCII
// case; none or several give -1 with errno ENOENT.
int open_case_blind(const char* name, open_mode how) {
  DIR* dir = opendir(".");
  if (!dir) return -1;
  std::string found;
  int matches = 0;
  while (const dirent* e = readdir(dir)) {
    if (same_ignoring_ascii_case(e->d_name, name)) {
      found = e->d_name;
      ++matches;
    }
  }
  closedir(dir);
  if (matches != 1) {
    errno = ENOENT;
    return -1;
  }
  return open_existing(found.c_str(), how);
}

bool has_type(int fd, mode_t type) {
  struct stat st;
  return fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == type;
}

// Root opens a file for writing whatever its permission bits say.
bool writable_by_someone(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

bool held_elsewhere(int error) {
  return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
}

// An exclusive lock of the whole file, held by the open file itself, so
// that no other run, nor an emulator that locks what it runs, writes it
// meanwhile: false where another holds one. A system or file system
// without the lock (node's pretends) leaves the file unheld.
bool hold(int fd) {
#ifdef F_OFD_SETLK
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
  if (held_elsewhere(errno)) return false;
#endif
  return flock(fd, LOCK_EX | LOCK_NB) == 0 || !held_elsewhere(errno);
}

}  // namespace

os_file open_regular_file(const char* name, open_mode how) {
  int fd = open_existing(name, how);
  if (fd < 0 && errno == ENOENT) fd = open_case_blind(name, how);
  if (fd < 0) return no_file;
  if (!has_type(fd, S_IFREG)) {
    close(fd);
    return no_file;
  }
  return fd;
}

os_file open_held_file(const char* name, bool& in_use) {
  in_use = false;
  os_file f = open_regular_file(name, open_mode::read_write);
  if (f == no_file) return no_file;
  const int fd = static_cast<int>(f);
  if (writable_by_someone(fd)) {
    if (hold(fd)) return f;
    in_use = true;
  }
  close(fd);
  return no_file;
}

os_file open_to_read(const char* name) {
  int fd = open_existing(name, open_mode::read_only);
  if (fd < 0) return no_file;
  if (!has_type(fd, S_IFREG)) {
    close(fd);
    return no_file;
  }
  return fd;
}

bool same_file(os_file a, const char*, os_file b, const char*) {
  struct stat sa, sb;
  return fstat(static_cast<int>(a), &sa) == 0 &&
         fstat(static_cast<int>(b), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

long read_next(os_file f, void* buffer, std::size_t size) {
  auto* b = static_cast<char*>(buffer);
  return transfer(size, [&](std::size_t done) {
    return read(static_cast<int>(f), b + done, size - done);
  });
}

long read_at(os_file f, void* buffer, std::size_t size, std::int64_t offset) {
  auto* b = static_cast<char*>(buffer);
  return transfer(size, [&](std::size_t done) {
    return pread(static_cast<int>(f), b + done, size - done,
                 static_cast<off_t>(offset + done));
  });
}

bool write_at(os_file f, const void* buffer, std::size_t size,
              std::int64_t offset) {
  auto* b = static_cast<const char*>(buffer);
  long n = transfer(size, [&](std::size_t done) {
    return pwrite(static_cast<int>(f), b + done, size - done,
                  static_cast<off_t>(offset + done));
  });
  return n == static_cast<long>(size);
}

bool writes_may_be_lost() {
  return false;
}

std::int64_t file_size(os_file f) {
  struct stat st;
  if (fstat(static_cast<int>(f), &st) != 0) return -1;
  return st.st_size;
}

bool close_file(os_file f) {
  return close(static_cast<int>(f)) == 0;
}
