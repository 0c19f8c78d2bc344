// Runs every case of cases.txt against the built rid; the file's head says
// how a case reads.

#include <dirent.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace {

struct fixture {
  enum { file, dir, fifo, link } kind = file;
  std::string name;
  std::string bytes;  // a file's content, or where a link points
  int mode = -1;
};

struct test_case {
  std::string name;
  int line = 0;
  std::string program = "rid";
  std::vector<fixture> files;
  std::vector<std::string> args;
  std::string locale = "C";      // or "none": no locale variable at all
  std::vector<std::string> env;  // NAME=VALUE, after LC_ALL=locale
  std::string fault;
  std::string stdout_path;  // or "broken-pipe"; a plain name is in the folder
  std::vector<int> closed;  // run once with each of these descriptors closed
  int max_files = -1;
  long max_file_size = -1;
  bool terminal = false;  // standard output a terminal
  std::string encoding;   // of the message: sjis, utf8, eucjp, romaji (says
                          // as it stands), or by locale
  std::vector<std::string> says;  // its lines; none: it prints nothing
  int exits = -1;                 // -1: killed
  bool temporary = false;  // the run leaves one file of a name of its own
  std::string patched;     // the file that receives the palette, if any
  long patched_at = -1;
  std::vector<fixture> expects;  // files whose bytes afterwards are given
  std::string posix_only;        // why the case cannot hold for rid.exe
};

void PrintTo(const test_case& c, std::ostream* os) {
  *os << c.name;
}

// Byte i of every generated file; no stretch of it looks like the marker.
char filler(std::size_t i) {
  return static_cast<char>((i * 31 + 7) & 0xff);
}

int hex_digit(char c) {
  if (std::isdigit(static_cast<unsigned char>(c))) return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::runtime_error(std::string("not a hex digit: ") + c);
}

// Splits a line into words; a word may be quoted, and \xHH, \0, \\ and \"
// stand for one byte inside quotes.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string w;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ')
        w += line[i++];
    } else {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\') {
          w += line[i];
        } else if (line[++i] == 'x') {
          w += static_cast<char>(hex_digit(line[i + 1]) * 16 +
                                 hex_digit(line[i + 2]));
          i += 2;
        } else {
          w += line[i] == '0' ? '\0' : line[i];
        }
      }
      if (i == line.size()) throw std::runtime_error("unclosed quote");
      ++i;
    }
    out.push_back(w);
  }
  return out;
}

// What a table defines by name: pieces of files, and lines of cases with
// the number of each.
struct definitions {
  std::map<std::string, std::vector<std::string>> pieces;
  std::map<std::string, std::vector<std::pair<int, std::string>>> lines;
};

// file NAME PIECE... where a piece is size N, marker@OFFSET, put@OFFSET TEXT,
// hex@OFFSET DIGITS, blanks@OFFSET N, mode OCTAL or the name of a fixture's
// pieces, each laid over what comes before.
fixture parse_file(const std::vector<std::string>& w,
                   const definitions& defined) {
  fixture f;
  f.name = w.at(1);
  std::vector<std::string> pieces(w.begin() + 2, w.end());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (auto n = defined.pieces.find(pieces[i]); n != defined.pieces.end()) {
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                    n->second.begin(), n->second.end());
      --i;
      continue;
    }
    const std::string& piece = pieces[i];
    auto put = [&](std::size_t at, const std::string& bytes) {
      if (f.bytes.size() < at + bytes.size()) f.bytes.resize(at + bytes.size());
      f.bytes.replace(at, bytes.size(), bytes);
    };
    if (piece == "mode") {
      f.mode = std::stoi(pieces.at(++i), nullptr, 8);
    } else if (piece == "size") {
      std::size_t n = std::stoul(pieces.at(++i));
      f.bytes.resize(n);
      for (std::size_t k = 0; k < n; ++k)
        f.bytes[k] = filler(k);
    } else if (piece.rfind("hex@", 0) == 0) {
      const std::string& h = pieces.at(++i);
      if (h.size() % 2) throw std::runtime_error("odd number of hex digits");
      std::string bytes;
      for (std::size_t k = 0; k + 1 < h.size(); k += 2)
        bytes += static_cast<char>(hex_digit(h[k]) * 16 + hex_digit(h[k + 1]));
      put(std::stoul(piece.substr(4)), bytes);
    } else if (piece.rfind("marker@", 0) == 0) {
      put(std::stoul(piece.substr(7)), palette_marker);
    } else if (piece.rfind("put@", 0) == 0) {
      put(std::stoul(piece.substr(4)), pieces.at(++i));
    } else if (piece.rfind("blanks@", 0) == 0) {
      put(std::stoul(piece.substr(7)),
          std::string(std::stoul(pieces.at(++i)), ' '));
    } else {
      throw std::runtime_error("unknown piece " + piece);
    }
  }
  return f;
}

// One line of a case, its key the first word.
void add_line(test_case& c, const std::string& line,
              const definitions& defined) {
  std::vector<std::string> w = words(line);
  const std::string& key = w[0];
  std::string rest = line.substr(std::min(line.size(), key.size() + 1));
  if (key == "file") {
    c.files.push_back(parse_file(w, defined));
  } else if (key == "dir" || key == "fifo" || key == "link") {
    fixture f;
    f.kind = key == "dir"    ? fixture::dir
             : key == "fifo" ? fixture::fifo
                             : fixture::link;
    f.name = w.at(1);
    if (f.kind == fixture::link) f.bytes = w.at(2);
    c.files.push_back(f);
  } else if (key == "run") {
    c.args.assign(w.begin() + 1, w.end());
  } else if (key == "locale") {
    c.locale = w.at(1);
  } else if (key == "env") {
    c.env.assign(w.begin() + 1, w.end());
  } else if (key == "files-open") {
    c.max_files = std::stoi(w.at(1));
  } else if (key == "file-size-limit") {
    c.max_file_size = std::stol(w.at(1));
  } else if (key == "temporary") {
    c.temporary = true;
  } else if (key == "terminal") {
    c.terminal = true;
  } else if (key == "stdout") {
    c.stdout_path = w.at(1);
  } else if (key == "closed") {
    for (std::size_t i = 1; i < w.size(); ++i)
      c.closed.push_back(std::stoi(w[i]));
  } else if (key == "fault") {
    c.fault = w.at(1);
  } else if (key == "posix-only") {
    c.posix_only = rest;
  } else if (key == "expect") {
    c.expects.push_back(parse_file(w, defined));
  } else if (key == "encoding") {
    c.encoding = w.at(1);
  } else if (key == "says") {
    bool quoted = rest.size() > 1 && rest.front() == '"' && rest.back() == '"';
    c.says.push_back(quoted ? w.at(1) : rest);
  } else if (key == "program") {
    c.program = w.at(1);
  } else if (key == "exits") {
    c.exits = w.at(1) == "killed" ? -1 : std::stoi(w.at(1));
  } else if (key == "patched") {
    c.patched = w.at(1);
    c.patched_at = std::stol(w.at(2));
  } else {
    throw std::runtime_error("unknown line");
  }
}

std::vector<test_case> load_cases(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  auto mistake = [&](int number, const std::string& what) {
    return std::runtime_error(path + ":" + std::to_string(number) + ": " +
                              what);
  };
  std::vector<test_case> cases;
  definitions defined;
  std::vector<std::pair<int, std::string>>* naming = nullptr;  // lines
  int naming_at = 0;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    try {
      std::vector<std::string> w = words(line);
      if (w.empty() || w[0][0] == '#') continue;
      const std::string& key = w[0];
      if (naming) {
        if (key == "end")
          naming = nullptr;
        else
          naming->emplace_back(number, line);
      } else if (key == "fixture") {
        defined.pieces[w.at(1)].assign(w.begin() + 2, w.end());
        parse_file(w, defined);  // to report a mistake here
      } else if (key == "lines") {
        naming = &defined.lines[w.at(1)];
        naming_at = number;
      } else if (key == "case") {
        cases.push_back({});
        cases.back().name = line.substr(std::min(line.size(), key.size() + 1));
        cases.back().line = number;
      } else if (cases.empty()) {
        throw std::runtime_error("no case yet");
      } else if (key == "use") {
        auto n = defined.lines.find(w.at(1));
        if (n == defined.lines.end()) throw std::runtime_error("no such lines");
        for (const auto& [at, text] : n->second) {
          try {
            add_line(cases.back(), text, defined);
          } catch (const std::exception& e) {
            throw mistake(at, e.what());
          }
        }
      } else {
        add_line(cases.back(), line, defined);
      }
    } catch (const std::exception& e) {
      throw mistake(number, e.what());
    }
  }
  if (naming) throw mistake(naming_at, "lines without end");
  return cases;
}

// `text` in `charset`; with `unknown`, a character it cannot hold becomes
// that, else it is an error.
std::string convert(const std::string& text, const char* charset,
                    const char* unknown = nullptr) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("no converter to ") + charset);
  std::string out;
  std::string in_copy = text;
  char* in = in_copy.data();
  std::size_t in_left = in_copy.size();
  while (in_left > 0) {
    char buf[256];
    char* o = buf;
    std::size_t o_left = sizeof buf;
    std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (!unknown) throw std::runtime_error("not convertible: " + text);
    out += unknown;
    do {  // past the rest of the UTF-8 sequence
      ++in;
      --in_left;
    } while (in_left > 0 && (*in & 0xc0) == 0x80);
  }
  iconv_close(cd);
  return out;
}

// The encoding a case's message is in, where it does not say: that of the
// locale's name.
std::string encoding_of(const test_case& c) {
  if (!c.encoding.empty()) return c.encoding;
  if (c.locale.find("UTF-8") != std::string::npos) return "utf8";
  return "sjis";
}

// The message as rid must print it. rid.exe, its output redirected, and
// RID.COM write Shift_JIS with CR LF and the name in code page 932; rid
// writes the locale's encoding, and the name's bytes as they are.
std::string expected_output(const test_case& c, bool foreign,
                            const std::string& temporary) {
  std::string encoding = foreign ? "sjis" : encoding_of(c);
  std::string out;
  for (const std::string& line : c.says) {
    std::string text = encoding == "utf8" || encoding == "romaji" ? line
                       : encoding == "eucjp" ? convert(line, "EUC-JP")
                                             : convert(line, "CP932");
    std::size_t at = text.find("%s");
    if (at != std::string::npos && !c.args.empty())
      text.replace(at, 2,
                   foreign ? convert(c.args[0], "CP932", "?") : c.args[0]);
    if ((at = text.find("%t")) != std::string::npos)
      text.replace(at, 2, temporary);
    out += text + (foreign ? "\r\n" : "\n");
  }
  return out;
}

const fixture* find_fixture(const test_case& c, const std::string& name) {
  for (const fixture& f : c.files)
    if (f.name == name) return &f;
  return nullptr;
}

std::string expected_bytes(const test_case& c, const fixture& f) {
  for (const fixture& e : c.expects)
    if (e.name == f.name) return e.bytes;
  if (f.name != c.patched) return f.bytes;
  const fixture* pal = c.args.empty() ? nullptr : find_fixture(c, c.args[0]);
  if (!pal || pal->bytes.size() < 48)
    throw std::runtime_error("patched, but no 48-byte palette file named");
  std::string out = f.bytes;
  out.replace(static_cast<std::size_t>(c.patched_at), 48,
              block_colours(pal->bytes));
  return out;
}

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

// A name DOS takes as it is: up to 8 characters, a dot and up to 3, of the
// ASCII letters, digits and the few marks DOS allows.
bool is_8_3(const std::string& name) {
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto plain = [](const std::string& part) {
    return std::all_of(part.begin(), part.end(), [](char ch) {
      return std::isalnum(static_cast<unsigned char>(ch)) ||
             std::string("_-!#$&'()@^{}~").find(ch) != std::string::npos;
    });
  };
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 && plain(base) &&
         plain(ext);
}

std::string upper(std::string s) {
  for (char& ch : s)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// The command that runs the Windows or DOS build of `program`.
std::vector<std::string> foreign_command(const std::string& program) {
  std::string dir = std::string(foreign_dir()) + "/";
  if (for_dos()) return {RID_TESTS "/dos-run", dir + upper(program) + ".COM"};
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

// Why a case cannot hold for the programs run by node, or empty.
std::string node_exclusion(const test_case& c) {
  if (!c.fault.empty() || c.max_files >= 0 || c.max_file_size >= 0)
    return "faults are preloaded into, and limits set on, the programs' own "
           "calls of the C library";
  if (!c.closed.empty() || c.stdout_path == "broken-pipe")
    return "node holds its standard descriptors itself";
  return {};
}

// Why a case cannot hold for rid.exe under Wine or RID.COM in DOSBox, or
// empty.
std::string foreign_exclusion(const test_case& c) {
  if (!c.fault.empty() || c.max_files >= 0 || c.max_file_size >= 0)
    return "faults are preloaded into, and limits set on, Linux processes";
  for (const fixture& f : c.files)
    if (f.mode >= 0) return "Unix permission bits";
  if (c.terminal)
    return "a terminal of a Unix process; Windows' console shows Japanese "
           "whatever the locale";
  if (!c.posix_only.empty() || !for_dos()) return c.posix_only;
  if (!c.closed.empty() || !c.stdout_path.empty())
    return "descriptors, pipes and devices of a Unix process";
  std::set<std::string> seen;
  for (const fixture& f : c.files) {
    if (f.kind == fixture::link || f.kind == fixture::fifo)
      return "links and FIFOs";
    if (!is_8_3(f.name)) return "names that are not 8.3";
    if (!seen.insert(upper(f.name)).second)
      return "names differing only in case";
  }
  for (const std::string& a : c.args)
    if (!is_8_3(a)) return "names that are not 8.3";
  return {};
}

// One run of the case, with descriptor `closed_fd` closed if not -1.
void check(const test_case& c, int closed_fd) {
  bool foreign = foreign_dir() != nullptr;
  scratch_dir scratch;
  std::string work = scratch.path() + "/work";
  mkdir(work.c_str(), 0755);

  // Permission bits do not bind root, so a case that sets them runs as an
  // ordinary user, with its files given to that user.
  bool drop = geteuid() == 0 &&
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
  run_result r = run_program(argv, options);
  std::set<std::string> names;
  if (stdout_here) {
    r.out = read_file(options.stdout_path);
    names.insert(c.stdout_path);
  }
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
  if (std::string why = foreign_exclusion(c); foreign_dir() && !why.empty())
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
