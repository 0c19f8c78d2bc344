#ifndef RID_TESTS_HARNESS_H_
#define RID_TESTS_HARNESS_H_

// Runs the built programs as a user would, each in a folder of its own, and
// makes the files they work on.

#include <cstddef>
#include <string>
#include <vector>

// A fresh folder below $TMPDIR, removed with everything in it.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct run_result {
  int status = -1;  // exit status, or -1 when the process was killed
  std::string out;
  std::string err;
};

struct run_options {
  std::string cwd;
  std::vector<std::string> env;  // NAME=VALUE, set over the inherited ones,
                                 // which lose their locale variables,
                                 // TERM and NO_COLOR
  bool unprivileged = false;     // run as user and group 65534
  std::string stdout_path;       // standard output to this file, not captured
  bool broken_pipe = false;      // standard output a pipe nobody reads
  bool terminal = false;         // standard output a terminal, captured
  int closed_fd = -1;            // 0, 1 or 2: closed when the program starts
  int max_files = -1;            // RLIMIT_NOFILE, if set
  long max_file_size = -1;       // RLIMIT_FSIZE in bytes, if set
};

// Runs argv[0] with no standard input and returns what it printed.
run_result run_program(const std::vector<std::string>& argv,
                       const run_options& options);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// The path of the built rid: $RID, or the one this build made.
std::string rid_path();

// The path of one of the programs built beside rid.
std::string program_path(const std::string& program);

// The fault library (fault.cc), or empty where it is not built.
std::string fault_library();

// The path of one of the programs as the fault library can be preloaded
// into it: where the programs are static, its twin with the C library
// shared.
std::string fault_program_path(const std::string& program);

// What a run's environment needs for `library` to be preloaded with the
// plan `plan` (see fault.cc).
std::vector<std::string> fault_env(const std::string& library,
                                   const std::string& plan);

// What a run's environment needs in a sanitized build for a preloaded
// library or a limit: the runtime must accept running behind the library,
// and its leak check at exit would meet the same failing calls and lack of
// handles as the program.
std::string sanitizer_env();

// VQ.EXE's palette block: the marker, its zero byte included, six bytes
// that the programs leave alone, then the 16 colours as green, red, blue.
extern const std::string palette_marker;
constexpr std::size_t colours_offset = 16;  // from the marker's first byte

// The 48 bytes of a palette file, red, green, blue, in the block's order.
std::string block_colours(const std::string& rgb);

// A target of `size` bytes of `fill` with the marker at `marker_at` and in
// its block the colours of the palette file bytes `rgb`.
std::string target_image(std::size_t size, std::size_t marker_at,
                         const std::string& rgb, char fill);

#endif  // RID_TESTS_HARNESS_H_
