#ifndef RID_TESTS_CASE_TABLE_H_
#define RID_TESTS_CASE_TABLE_H_

// The case table, cases.txt, read into cases; the table's head says how a
// case reads.

#include <ostream>
#include <string>
#include <vector>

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
  bool own_user = false;  // run as the suite's user, root too, with modes
  std::string encoding;   // of the message: sjis, utf8, eucjp, romaji (says
                          // as it stands), or by locale
  std::vector<std::string> says;  // its lines; none: it prints nothing
  int exits = -1;                 // -1: killed
  bool temporary = false;  // the run leaves one file of a name of its own
  std::string patched;     // the file that receives the palette, if any
  long patched_at = -1;
  std::vector<fixture> expects;  // files whose bytes afterwards are given
  std::string posix_only;        // why the case cannot hold for rid.exe
  std::string not_dos;  // why it cannot hold for the DOS programs alone
};

void PrintTo(const test_case& c, std::ostream* os);

// The cases of the table at `path`; a mistake in it is thrown, naming its
// line.
std::vector<test_case> load_cases(const std::string& path);

// The case's file or folder named `name`, or nullptr.
const fixture* find_fixture(const test_case& c, const std::string& name);

#endif  // RID_TESTS_CASE_TABLE_H_
