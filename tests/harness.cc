#include "harness.h"

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace {

constexpr uid_t nobody = 65534;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Drains both pipes together, so a full one never stalls the child.
void drain(int out_fd, int err_fd, run_result& r) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      fail("poll");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
}

}  // namespace

scratch_dir::scratch_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rid.XXXXXX";
  if (!mkdtemp(pattern.data())) fail("mkdtemp");
  path_ = pattern;
  // Open to every user, for the cases that run without privileges.
  chmod(path_.c_str(), 0755);
}

scratch_dir::~scratch_dir() {
  nftw(
      path_.c_str(),
      [](const char* p, const struct stat*, int, FTW*) { return remove(p); },
      16, FTW_DEPTH | FTW_PHYS);
}

run_result run_program(const std::vector<std::string>& argv,
                       const run_options& options) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) fail("pipe");
  // A terminal's output is read from its master side; the program's lines
  // reach it unchanged (no CR added), as they would a terminal emulator.
  int master = -1;
  if (options.terminal && ((master = posix_openpt(O_RDWR | O_NOCTTY)) < 0 ||
                           grantpt(master) != 0 || unlockpt(master) != 0))
    fail("posix_openpt");
  pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int o = out[1];
    int unread[2];
    if (options.broken_pipe) {
      if (pipe(unread) != 0) _exit(127);
      close(unread[0]);
      o = unread[1];
    } else if (options.terminal) {
      termios t;
      if (setsid() < 0 || (o = open(ptsname(master), O_RDWR)) < 0 ||
          tcgetattr(o, &t) != 0)
        _exit(127);
      t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      if (tcsetattr(o, TCSANOW, &t) != 0) _exit(127);
    } else if (!options.stdout_path.empty()) {
      o = open(options.stdout_path.c_str(), O_WRONLY);
    }
    if (in < 0 || o < 0 || dup2(in, STDIN_FILENO) < 0 ||
        dup2(o, STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0)
      _exit(127);
    // Only 0, 1 and 2 pass to the program, whatever the test runner left open.
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd)
      close(fd);
    if (options.closed_fd >= 0) close(options.closed_fd);
    // As a shell starts it, whatever the runner has.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
    if (options.unprivileged && (setgroups(0, nullptr) != 0 ||
                                 setgid(nobody) != 0 || setuid(nobody) != 0))
      _exit(127);
    // The machine's own locale and terminal never reach the program.
    for (const char* name :
         {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_COLLATE",
          "LC_NUMERIC", "TERM", "NO_COLOR"})
      unsetenv(name);
    // Nor do node's and OpenSSL's own settings, which node reads as it
    // starts: a file they name (extra certificates, a configuration, a
    // module to require) may lie where the unprivileged user cannot read
    // it, in root's home, and node then warns or stops.
    std::vector<std::string> settings;
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      if (kv.rfind("NODE_", 0) == 0 || kv.rfind("OPENSSL_", 0) == 0)
        settings.push_back(kv.substr(0, kv.find('=')));
    }
    for (const std::string& name : settings)
      unsetenv(name.c_str());
    for (const std::string& kv : options.env)
      putenv(strdup(kv.c_str()));
    if (options.max_files >= 0) {
      rlimit lim{static_cast<rlim_t>(options.max_files),
                 static_cast<rlim_t>(options.max_files)};
      if (setrlimit(RLIMIT_NOFILE, &lim) != 0) _exit(127);
    }
    if (options.max_file_size >= 0) {
      rlimit lim{static_cast<rlim_t>(options.max_file_size),
                 static_cast<rlim_t>(options.max_file_size)};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(strdup(a.c_str()));
    args.push_back(nullptr);
    execve(args[0], args.data(), environ);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (master >= 0) {
    close(out[0]);
    out[0] = master;
  }
  run_result r;
  drain(out[0], err[0], r);
  int wstatus;
  while (waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR) fail("waitpid");
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  return r;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!o.flush()) throw std::runtime_error("cannot write " + path);
}

std::string rid_path() {
  const char* p = std::getenv("RID");
  return p && *p ? p : RID_BUILT;
}

std::string program_path(const std::string& program) {
  std::string rid = rid_path();
  return rid.substr(0, rid.rfind('/') + 1) + program;
}

std::string fault_library() {
  return RID_FAULT_LIB;
}

std::string fault_program_path(const std::string& program) {
  return *RID_FAULT_PROGRAMS ? std::string(RID_FAULT_PROGRAMS) + "/" + program
                             : program_path(program);
}

std::vector<std::string> fault_env(const std::string& library,
                                   const std::string& plan) {
  return {"LD_PRELOAD=" + library, "RID_FAULT=" + plan};
}

std::string sanitizer_env() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
         ":verify_asan_link_order=0:detect_leaks=0";
}

const std::string palette_marker("pal98 grb\0", 10);

std::string block_colours(const std::string& rgb) {
  std::string colours = rgb.substr(0, 48);
  for (std::size_t k = 0; k + 1 < colours.size(); k += 3)
    std::swap(colours[k], colours[k + 1]);
  return colours;
}

std::string target_image(std::size_t size, std::size_t marker_at,
                         const std::string& rgb, char fill) {
  std::string image(size, fill);
  image.replace(marker_at, palette_marker.size(), palette_marker);
  image.replace(marker_at + colours_offset, 48, block_colours(rgb));
  return image;
}
