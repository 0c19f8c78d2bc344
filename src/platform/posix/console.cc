#include "platform/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/transfer.h"

namespace {

// Standard output was closed when the program started.
bool stdout_lost = false;
text_encoding encoding = text_encoding::shift_jis;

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

bool output_was_closed() {
  return stdout_lost;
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

text_encoding message_encoding() {
  return encoding;
}

text_encoding name_encoding() {
  return encoding == text_encoding::romaji ? text_encoding::unicode : encoding;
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
