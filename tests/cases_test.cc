// Runs every case of cases.txt against the built programs, or those of
// another system: each in a fresh folder, laid out as the case says, its
// outcome held against what the case expects (case_expectations.cc), a case
// that cannot hold there skipped with the reason (case_exclusions.cc).

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_exclusions.h"
#include "case_expectations.h"
#include "case_table.h"
#include "harness.h"

namespace {

std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (const dirent* e = d ? readdir(d) : nullptr) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.insert(n);
  }
  if (d) closedir(d);
  return names;
}

// Copies a program where an unprivileged user can run it.
std::string copy_program(const std::string& from, const std::string& dir) {
  std::string to = dir + "/" + from.substr(from.rfind('/') + 1);
  write_file(to, read_file(from));
  chmod(to.c_str(), 0755);
  return to;
}

void lay_out(const test_case& c, const std::string& dir, bool give_away) {
  for (const fixture& f : c.files) {
    std::string p = dir + "/" + f.name;
    switch (f.kind) {
      case fixture::file:
        write_file(p, f.bytes);
        break;
      case fixture::dir:
        mkdir(p.c_str(), 0755);
        break;
      case fixture::fifo:
        mkfifo(p.c_str(), 0644);
        break;
      case fixture::link:
        if (symlink(f.bytes.c_str(), p.c_str()) != 0)
          throw std::runtime_error("symlink " + p);
        break;
    }
    if (give_away && lchown(p.c_str(), 65534, 65534) != 0)
      throw std::runtime_error("chown " + p);
    if (f.mode >= 0) chmod(p.c_str(), static_cast<mode_t>(f.mode));
  }
  if (give_away && chown(dir.c_str(), 65534, 65534) != 0)
    throw std::runtime_error("chown " + dir);
}

class blackbox : public testing::TestWithParam<test_case> {};

// Set for the Windows programs (RID_WINDOWS) or the DOS ones, on an IBM PC
// in DOSBox (RID_DOS) or on a PC-98 in DOSBox-X (RID_PC98): the folder that
// holds them, each then run through tests/wine-run or tests/dos-run. All
// write Shift_JIS with CR LF, whatever the locale.
const char* foreign_dir() {
  for (const char* name : {"RID_WINDOWS", "RID_DOS", "RID_PC98"})
    if (const char* e = std::getenv(name); e && *e) return e;
  return nullptr;
}

bool for_pc98() {
  const char* e = std::getenv("RID_PC98");
  return e && *e;
}

bool for_dos() {
  const char* e = std::getenv("RID_DOS");
  return for_pc98() || (e && *e);
}

// The command that runs the Windows or DOS build of `program`.
std::vector<std::string> foreign_command(const std::string& program) {
  std::string dir = std::string(foreign_dir()) + "/";
  if (for_dos())
    return {RID_TESTS "/dos-run", dir + dos_name(program) + ".COM"};
  return {RID_TESTS "/wine-run", dir + program + ".exe"};
}

// What that command needs in its environment, as the build was configured.
std::vector<std::string> foreign_env() {
  if (for_pc98()) return {"RID_MACHINE=pc98", "RID_DOSBOX_X=" RID_DOSBOX_X};
  if (for_dos()) return {"RID_DOSBOX=" RID_DOSBOX};
  return {"WINEPREFIX=" RID_WINEPREFIX, "RID_WINE=" RID_WINE};
}

// Set for the programs built for node (RID_NODE): the folder that holds
// rid.js and its companions, each run by node. They write as rid does.
const char* node_dir() {
  const char* e = std::getenv("RID_NODE");
  return e && *e ? e : nullptr;
}

// One run of the case, with descriptor `closed_fd` closed if not -1.
void check(const test_case& c, int closed_fd) {
  bool foreign = foreign_dir() != nullptr;
  scratch_dir scratch;
  std::string work = scratch.path() + "/work";
  mkdir(work.c_str(), 0755);

  // Permission bits do not bind root, so a case that sets them runs as an
  // ordinary user, with its files given to that user, unless it asks for
  // the suite's own.
  bool drop = geteuid() == 0 && !c.own_user &&
              std::any_of(c.files.begin(), c.files.end(),
                          [](const fixture& f) { return f.mode >= 0; });
  lay_out(c, work, drop);

  std::string rid =
      c.fault.empty() ? program_path(c.program) : fault_program_path(c.program);
  std::string fault_lib = fault_library();
  std::string script =
      node_dir() ? std::string(node_dir()) + "/" + c.program + ".js" : "";
  if (drop) {
    rid = copy_program(rid, scratch.path());
    fault_lib = copy_program(fault_lib, scratch.path());
    if (!script.empty()) script = copy_program(script, scratch.path());
  }

  run_options options;
  options.cwd = work;
  options.unprivileged = drop;
  // Wine hands rid.exe the arguments as the locale decodes them.
  if (foreign) {
    options.env = foreign_env();
    options.env.push_back("LC_ALL=C.UTF-8");
  } else {
    if (c.locale != "none") options.env = {"LC_ALL=" + c.locale};
    options.env.insert(options.env.end(), c.env.begin(), c.env.end());
  }
  options.broken_pipe = c.stdout_path == "broken-pipe";
  bool stdout_here =
      !options.broken_pipe && !c.stdout_path.empty() && c.stdout_path[0] != '/';
  if (stdout_here) {
    options.stdout_path = work + "/" + c.stdout_path;
    write_file(options.stdout_path, "");
  } else if (!options.broken_pipe) {
    options.stdout_path = c.stdout_path;
  }
  options.max_files = c.max_files;
  options.max_file_size = c.max_file_size;
  options.terminal = c.terminal;
  options.closed_fd = closed_fd;
  if (!c.fault.empty()) {
    std::vector<std::string> env = fault_env(fault_lib, c.fault);
    options.env.insert(options.env.end(), env.begin(), env.end());
  }
  if (!c.fault.empty() || c.max_files >= 0 || c.max_file_size >= 0)
    options.env.push_back(sanitizer_env());
  std::vector<std::string> argv =
      foreign          ? foreign_command(c.program)
      : script.empty() ? std::vector<std::string>{rid}
                       : std::vector<std::string>{RID_NODE_PROGRAM, script};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  auto run = [&] {
    run_result r = run_program(argv, options);
    if (stdout_here) r.out = read_file(options.stdout_path);
    return r;
  };
  run_result r = run();
  // The programs say something on every run whose output can arrive; under
  // load Wine now and then starts nothing and prints nothing, so such a run
  // is Wine's and is made again, twice at most. What it left is checked as
  // for any run.
  bool wine_may_fail = foreign && !for_dos() && closed_fd != 1 &&
                       !options.broken_pipe && !c.says.empty();
  for (int again = 0;
       again < 2 && wine_may_fail && r.out.empty() && r.err.empty(); ++again)
    r = run();
  std::set<std::string> names;
  if (stdout_here) names.insert(c.stdout_path);
  for (const fixture& f : c.files) {
    names.insert(f.name);
    if (f.kind != fixture::file) continue;
    std::string p = work + "/" + f.name;
    chmod(p.c_str(), 0644);
    EXPECT_EQ(read_file(p), expected_bytes(c, f)) << f.name;
  }
  for (const fixture& e : c.expects) {
    if (find_fixture(c, e.name)) continue;
    names.insert(e.name);  // made by the run
    std::string p = work + "/" + e.name;
    if (access(p.c_str(), F_OK) != 0) continue;  // entries() tells it lacks
    EXPECT_EQ(read_file(p), e.bytes) << e.name;
  }
  std::string temporary;
  std::set<std::string> found = entries(work);
  if (c.temporary) {
    for (const std::string& n : found)
      if (!names.count(n)) temporary = n;
    EXPECT_FALSE(temporary.empty()) << "no temporary file left";
    EXPECT_TRUE(c.args.empty() || temporary != c.args[0])
        << "the name itself left in place of a temporary file";
    names.insert(temporary);
  }
  EXPECT_EQ(found, names) << "files created or removed";

  // A standard output closed at the start loses the message: the run fails.
  bool lost = closed_fd == 1;
  EXPECT_EQ(r.status, lost ? 1 : c.exits);
  EXPECT_EQ(r.out, lost ? "" : expected_output(c, foreign, temporary));
  EXPECT_EQ(r.err, "");
}

TEST_P(blackbox, run) {
  const test_case& c = GetParam();
  SCOPED_TRACE(std::string(RID_CASES) + ":" + std::to_string(c.line) + ": " +
               c.name);
  if (std::string why = foreign_exclusion(c, for_dos());
      foreign_dir() && !why.empty())
    GTEST_SKIP() << "not for " << (for_dos() ? "RID.COM: " : "rid.exe: ")
                 << why;
  if (std::string why = node_exclusion(c); node_dir() && !why.empty())
    GTEST_SKIP() << "not for node: " << why;
  if (!c.fault.empty() && fault_library().empty())
    GTEST_SKIP() << "the fault library is built on Linux only: it wraps "
                    "the GNU C library's own names";
  if (c.closed.empty()) check(c, -1);
  for (int fd : c.closed) {
    SCOPED_TRACE("descriptor " + std::to_string(fd) + " closed");
    check(c, fd);
  }
}

std::string test_name(const testing::TestParamInfo<test_case>& info) {
  std::string n;
  for (char ch : info.param.name)
    n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(cases, blackbox,
                         testing::ValuesIn(load_cases(RID_CASES)), test_name);

}  // namespace
