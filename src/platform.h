#ifndef RID_PLATFORM_H_
#define RID_PLATFORM_H_

// The few operating-system services the programs use, the same on every
// system but where a difference is named: platform-posix.cc,
// platform-win32.cc, dos/platform-dos.cc and, for the studio page,
// web/platform-web.cc keep them. Names are UTF-8 on POSIX and Windows
// (which gets them from wmain in UTF-16) and the bytes typed in DOS. Files
// are opened without sharing rules of their own: other processes may read
// and write them meanwhile.

#include <cstddef>
#include <cstdint>
#include <string_view>

using os_file = std::intptr_t;
constexpr os_file no_file = -1;

// Readies the process before it opens any file: a standard stream that was
// closed is opened on the null device (POSIX; on Windows and DOS no file
// can take a standard stream's place), a reader gone from the pipe and a
// file-size limit become failed writes rather than signals, and the
// encoding of the messages is chosen. false when the program cannot run
// safely.
bool start_process();

// Whether standard output was closed when the process started: whatever it
// is sent now reaches nobody. On Windows, a process started without one;
// always false on DOS, whose standard handles are always there.
bool output_was_closed();

enum class open_mode { read_only, read_write };

// Opens the regular file `name` (VQ.EXE: of the current directory; a disk
// image: as typed), never creating it: a directory, FIFO, device or
// anything else is refused, and so is a file that cannot be opened as
// asked (read-only, for read_write). POSIX takes an entry of the current
// directory whose name differs only in ASCII case where no entry has the
// exact name and exactly one does; Windows and DOS names are case-blind
// already. no_file on failure.
os_file open_regular_file(const char* name, open_mode how);

// Opens the file `name`, as typed, for reading only; no_file on failure. A
// directory is refused everywhere. POSIX reads anything else that reads
// like a file, a FIFO or a character device included (rid <(...) works; a
// FIFO waits for its writer); Windows and DOS take disk files only.
os_file open_to_read(const char* name);

enum class name_state { free, taken, unusable };

// What the name `name`, as typed, stands for now: nothing (free), an entry
// of any kind, a link to nothing included (taken), or what can never hold a
// new file: a device (NUL, CON... on Windows and DOS), a name with a
// wildcard (DOS), a folder that is not there (unusable).
name_state look_up_name(const char* name);

struct temporary_file {
  os_file file = no_file;
  const char* name = nullptr;  // valid until the next call
};

// Creates a new, empty file for writing in the folder that `name` would be
// in, under a name of the system's choosing that no file had (POSIX and
// Windows: rid-PID-N.tmp; DOS: a name DOS makes up); no_file on failure.
temporary_file create_temporary(const char* name);

// Gives the closed file `from` the name `to`, never replacing anything: a
// `to` that exists, even when it appeared a moment ago, is refused and sets
// `existed`. false on failure, `from` then keeping its name.
bool give_name(const char* from, const char* to, bool& existed);

// Removes the file `name`; false on failure.
bool remove_file(const char* name);

// Reads up to `size` bytes from the file's current position, fewer only at
// its end. The count, or -1 on error.
long read_next(os_file f, void* buffer, std::size_t size);

// Reads up to `size` bytes at `offset`, fewer only at the end of the file.
// The count, or -1 on error (on DOS also for an offset past 4 GiB less a
// byte, which DOS cannot seek to).
long read_at(os_file f, void* buffer, std::size_t size, std::int64_t offset);

// Writes `size` bytes at `offset`; false unless all of them were written.
// On DOS the bytes are read back as well: an emulator may report a write
// that never reached the host's disk as done.
bool write_at(os_file f, const void* buffer, std::size_t size,
              std::int64_t offset);

// The open file's size in bytes, or -1 on error. Not in the DOS build,
// whose programs read to a file's end instead.
std::int64_t file_size(os_file f);

// Closes the file; false when the system reports an error.
bool close_file(os_file f);

enum class output { redirected, terminal, colour_terminal };

// Where standard output goes: a file or pipe, or a terminal, which may show
// 24-bit colour (not where NO_COLOR is set; on POSIX not where TERM is
// dumb or unset; on Windows a console, if start_colour() can make it take
// them; never on DOS). Only asks: nothing is changed.
output output_kind();

// Readies a colour_terminal for 24-bit colour sequences; false where it
// cannot take them, which is then a plain terminal. Windows turns on the
// console's virtual-terminal processing; elsewhere nothing needs doing.
bool start_colour();

// unicode: UTF-8, which a Windows console is written in UTF-16 instead.
// romaji: the messages romanised, in ASCII, for a reader that cannot show
// Japanese.
enum class text_encoding { shift_jis, unicode, euc_jp, romaji };

// The encoding that standard output's reader expects of the messages:
// POSIX by the locale (romaji on a terminal in an ASCII locale), Windows
// unicode on a console and Shift_JIS elsewhere, DOS Shift_JIS but romaji
// on a console that cannot show it.
text_encoding message_encoding();

// The encoding of the names the programs are given and print: UTF-8 on
// Windows, whose entry gets them in UTF-16; on POSIX the messages', or
// UTF-8 where those are romanised. Not in the DOS build, which takes
// names as their bytes.
text_encoding name_encoding();

// Writes head, arg and tail to standard output as one message; false unless
// all of it was written. head and tail are in message_encoding(); arg is the
// name as typed and goes out as it came (Windows: in code page 932 when
// redirected, with "?" for what it cannot hold). Windows and DOS end each
// line with CR LF.
bool write_message(std::string_view head, std::string_view arg,
                   std::string_view tail);

#endif  // RID_PLATFORM_H_
