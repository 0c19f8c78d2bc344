#include "platform/names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

// The manual is the help, and every argument a name.
bool asks_for_help(const char*) {
  return false;
}
