#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform.h"

namespace {

// Standard output was closed when the program started.
bool stdout_lost = false;
text_encoding encoding = text_encoding::shift_jis;

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_ignoring_ascii_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (ascii_upper(*a) != ascii_upper(*b)) return false;
  return *a == *b;
}

// O_NONBLOCK keeps a FIFO or device from blocking the open; a regular file
// ignores it.
int open_existing(const char* name, open_mode how) {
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

// A codeset's name without case, '-' or '_': "UTF8" for UTF-8 and utf8.
std::string plain_codeset(const char* name) {
  std::string s;
  for (; *name && *name != '@'; ++name)
    if (*name != '-' && *name != '_') s += ascii_upper(*name);
  return s;
}

// ASCII's names (ANSI_X3.4-1968 is the C library's) give romaji.
text_encoding encoding_named(const char* codeset) {
  std::string c = plain_codeset(codeset);
  if (c == "UTF8") return text_encoding::unicode;
  if (c == "EUCJP" || c == "UJIS") return text_encoding::euc_jp;
  if (c == "ANSIX3.41968" || c == "ASCII" || c == "USASCII" || c == "646")
    return text_encoding::romaji;
  return text_encoding::shift_jis;
}

// The locale's encoding. The first of LC_ALL, LC_CTYPE and LANG that is set
// decides; a codeset in its name is the locale's own, installed or not, so
// only a name without one (ja_JP) asks the C library. C, POSIX and no locale
// at all are ASCII.
text_encoding locale_encoding() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (!name || !*name) continue;
    if (const char* dot = std::strchr(name, '.'))
      return encoding_named(dot + 1);
    if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) break;
    if (std::setlocale(LC_CTYPE, ""))
      return encoding_named(nl_langinfo(CODESET));
    return text_encoding::shift_jis;
  }
  return text_encoding::romaji;
}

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

}  // namespace

bool start_process() {
  // A closed descriptor would be the lowest free number, so the target could
  // become standard output and receive the message. /dev/null takes its place.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (open("/dev/null", O_RDWR | O_NOCTTY) != fd) return false;
    if (fd == STDOUT_FILENO) stdout_lost = true;
  }
  // A reader that went away is a failed write, reported by its status.
  if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) return false;
  // So is a write past a file-size limit (ulimit -f): EFBIG, not a kill.
  if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) return false;
  // A terminal in an ASCII locale cannot show Japanese; redirected output
  // keeps the Shift_JIS bytes that scripts and logs have always had.
  encoding = locale_encoding();
  if (encoding == text_encoding::romaji && !isatty(STDOUT_FILENO))
    encoding = text_encoding::shift_jis;
  return true;
}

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

os_file open_to_read(const char* name) {
  int fd = open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return no_file;
  if (has_type(fd, S_IFDIR)) {
    close(fd);
    return no_file;
  }
  return fd;
}

name_state look_up_name(const char* name) {
  struct stat st;
  if (lstat(name, &st) == 0) return name_state::taken;
  return errno == ENOENT ? name_state::free : name_state::unusable;
}

temporary_file create_temporary(const char* name) {
  static std::string temporary;
  const char* slash = std::strrchr(name, '/');
  std::string folder(name,
                     slash ? static_cast<std::size_t>(slash + 1 - name) : 0);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "rid-" + std::to_string(getpid()) + "-" +
                std::to_string(attempt) + ".tmp";
    int fd = open(temporary.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, temporary.c_str()};
    if (errno != EEXIST) break;
  }
  return {};
}

// An exclusive rename where the system has one; else a second name, and the
// first removed.
bool give_name(const char* from, const char* to, bool& existed) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) {
    existed = errno == EEXIST;
    return false;
  }
#endif
  // linkat, not link: Emscripten's link is a stub that always fails, and
  // its linkat the call that the programs built for node provide.
  if (linkat(AT_FDCWD, from, AT_FDCWD, to, 0) != 0) {
    existed = errno == EEXIST;
    return false;
  }
  unlink(from);  // the file is whole under `to` either way
  return true;
}

bool remove_file(const char* name) {
  return unlink(name) == 0;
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

text_encoding name_encoding() {
  return encoding == text_encoding::romaji ? text_encoding::unicode : encoding;
}

std::int64_t file_size(os_file f) {
  struct stat st;
  if (fstat(static_cast<int>(f), &st) != 0) return -1;
  return st.st_size;
}

bool close_file(os_file f) {
  return close(static_cast<int>(f)) == 0;
}

output output_kind() {
  if (!isatty(STDOUT_FILENO)) return output::redirected;
  const char* no_colour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  if ((no_colour && *no_colour) || !term || !*term ||
      std::strcmp(term, "dumb") == 0)
    return output::terminal;
  return output::colour_terminal;
}

bool start_colour() {
  return true;
}

bool output_was_closed() {
  return stdout_lost;
}

text_encoding message_encoding() {
  return encoding;
}

bool write_message(std::string_view head, std::string_view arg,
                   std::string_view tail) {
  std::string text;
  text.append(head).append(arg).append(tail);
  long n = transfer(text.size(), [&](std::size_t done) {
    return write(STDOUT_FILENO, text.data() + done, text.size() - done);
  });
  return n == static_cast<long>(text.size());
}
