// DOS's services through INT 21h, for a .COM program whose data shares one
// segment with DS, so that an offset is the pointer's low 16 bits.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform.h"

namespace {

struct registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0;
};

// INT 21h; false when DOS reports an error (carry set, its code in AX). ES
// is DS already, as in every .COM.
bool dos(registers& r) {
  bool failed;
  asm volatile("int $0x21\n\tsetc %[failed]"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx),
                 "+D"(r.di), [failed] "=qm"(failed)
               :
               : "memory", "cc");
  return !failed;
}

std::uint16_t offset_of(const void* p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// INT 21h functions, AH, shifted into AX with the subfunction in AL.
constexpr std::uint16_t open_function = 0x3d00;  // AL: the access mode
constexpr std::uint16_t close_function = 0x3e00;
constexpr std::uint16_t read_function = 0x3f00;
constexpr std::uint16_t write_function = 0x4000;
constexpr std::uint16_t remove_function = 0x4100;
constexpr std::uint16_t seek_function = 0x4200;  // AL 0: from the start
constexpr std::uint16_t attributes_function = 0x4300;
constexpr std::uint16_t device_info_function = 0x4400;
constexpr std::uint16_t rename_function = 0x5600;
constexpr std::uint16_t create_unique_function = 0x5a00;
constexpr std::uint16_t read_only_mode = 0;
constexpr std::uint16_t read_write_mode = 2;

constexpr std::uint16_t file_not_found = 2;
constexpr std::uint16_t is_device = 0x80;
constexpr std::uint16_t console_output = 0x02;

std::uint16_t device_info(os_file f) {
  registers r;
  r.ax = device_info_function;
  r.bx = static_cast<std::uint16_t>(f);
  return dos(r) ? r.dx : 0;
}

// Opens an existing file; a read-only file refuses read_write_mode.
os_file open_existing(const char* name, std::uint16_t mode) {
  registers r;
  r.ax = static_cast<std::uint16_t>(open_function | mode);
  r.dx = offset_of(name);
  if (!dos(r)) return no_file;
  os_file f = r.ax;
  if (device_info(f) & is_device) {  // CON, NUL and the like
    close_file(f);
    return no_file;
  }
  return f;
}

// DOS seeks by a 32-bit offset; one beyond it cannot be reached.
bool seek(os_file f, std::int64_t offset) {
  if (offset < 0 || offset > 0xffffffff) return false;
  registers r;
  r.ax = seek_function;
  r.bx = static_cast<std::uint16_t>(f);
  r.cx = static_cast<std::uint16_t>(offset >> 16);
  r.dx = static_cast<std::uint16_t>(offset);
  return dos(r);
}

// A read or write, repeated until `size` bytes are through or the end is
// met.
long transfer(os_file f, std::uint16_t function, const void* buffer,
              std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    registers r;
    r.ax = function;
    r.bx = static_cast<std::uint16_t>(f);
    r.cx = static_cast<std::uint16_t>(size - done);
    r.dx = offset_of(static_cast<const char*>(buffer) + done);
    if (!dos(r)) return -1;
    if (r.ax == 0) break;
    done += r.ax;
  }
  return static_cast<long>(done);
}

// The bytes at `offset` are `expected`. A DOS emulator may drop the host's
// error for a write that never reached the disk and report it whole.
bool reads_back(os_file f, const void* expected, std::size_t size,
                std::int64_t offset) {
  const auto* want = static_cast<const unsigned char*>(expected);
  unsigned char back[64];
  for (std::size_t done = 0; done < size;) {
    std::size_t n = size - done < sizeof back ? size - done : sizeof back;
    if (read_at(f, back, n, offset + static_cast<std::int64_t>(done)) !=
            static_cast<long>(n) ||
        std::memcmp(back, want + done, n) != 0)
      return false;
    done += n;
  }
  return true;
}

// The length of the folder that `name` names, up to and with its last
// backslash, slash or drive colon: 0 for a name in the current folder.
std::size_t folder_length(const char* name) {
  std::size_t folder = 0;
  for (std::size_t i = 0; name[i]; ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') folder = i + 1;
  return folder;
}

// DOS takes a device's name for the device in any folder, with any
// extension and in any case, but only for the devices the machine has: COM3
// is a file where there is no third port, and a PC-98 has no COM or LPT
// device at all. A name that is a device on any machine holds no file that
// another DOS could open again.
bool is_device_name(const char* name) {
  const char* base = name + folder_length(name);
  char stem[8];
  std::size_t n = 0;
  for (; base[n] != '\0' && base[n] != '.'; ++n) {
    if (n == sizeof stem) return false;
    char c = base[n];
    stem[n] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::string_view s(stem, n);
  for (std::string_view device : {"NUL", "CON", "AUX", "PRN", "CLOCK$"})
    if (s == device) return true;
  return n == 4 && (s.substr(0, 3) == "COM" || s.substr(0, 3) == "LPT") &&
         s[3] >= '1' && s[3] <= '9';
}

}  // namespace

// DOS has no descriptors left closed by a parent: COMMAND.COM's handles are
// always there.
bool start_process() {
  return true;
}

bool output_was_closed() {
  return false;
}

// DOS names are case-blind: the exact name finds the file.
os_file open_regular_file(const char* name, open_mode how) {
  return open_existing(
      name, how == open_mode::read_write ? read_write_mode : read_only_mode);
}

os_file open_to_read(const char* name) {
  return open_existing(name, read_only_mode);
}

// A DOS name holds no wildcard: DOS would take one as a pattern, or, in an
// emulator, make a host file named with it.
name_state look_up_name(const char* name) {
  for (const char* c = name; *c; ++c)
    if (*c == '*' || *c == '?') return name_state::unusable;
  if (is_device_name(name)) return name_state::unusable;
  registers r;
  r.ax = open_function | read_only_mode;
  r.dx = offset_of(name);
  if (dos(r)) {
    os_file f = r.ax;
    bool device = device_info(f) & is_device;
    close_file(f);
    return device ? name_state::unusable : name_state::taken;
  }
  // The attributes are found for what the open cannot take, a folder or a
  // system file.
  r = {};
  r.ax = attributes_function;
  r.dx = offset_of(name);
  if (dos(r)) return name_state::taken;
  return r.ax == file_not_found ? name_state::free : name_state::unusable;
}

// DOS makes a file of a new name in the folder given, which must end in a
// backslash; DOSBox takes an empty folder for the root, so the current one
// is ".\".
temporary_file create_temporary(const char* name) {
  static char temporary[80 + 13];
  std::size_t folder = folder_length(name);
  if (folder + 3 + 13 > sizeof temporary) return {};
  std::size_t end = 0;
  for (; end < folder; ++end)
    temporary[end] = name[end];
  if (folder == 0 || name[folder - 1] == ':') {
    temporary[end++] = '.';
    temporary[end++] = '\\';
  }
  temporary[end] = '\0';
  registers r;
  r.ax = create_unique_function;
  r.dx = offset_of(temporary);
  if (!dos(r)) return {};
  return {r.ax, temporary};
}

// DOS's rename refuses a new name that exists, without saying so apart from
// other refusals: a look tells.
bool give_name(const char* from, const char* to, bool& existed) {
  registers r;
  r.ax = rename_function;
  r.dx = offset_of(from);
  r.di = offset_of(to);
  if (dos(r)) return true;
  existed = look_up_name(to) == name_state::taken;
  return false;
}

bool remove_file(const char* name) {
  registers r;
  r.ax = remove_function;
  r.dx = offset_of(name);
  return dos(r);
}

long read_next(os_file f, void* buffer, std::size_t size) {
  return transfer(f, read_function, buffer, size);
}

long read_at(os_file f, void* buffer, std::size_t size, std::int64_t offset) {
  if (!seek(f, offset)) return -1;
  return transfer(f, read_function, buffer, size);
}

// A write of no bytes would cut the file at the file position.
bool write_at(os_file f, const void* buffer, std::size_t size,
              std::int64_t offset) {
  if (size == 0) return true;
  return seek(f, offset) &&
         transfer(f, write_function, buffer, size) == static_cast<long>(size) &&
         reads_back(f, buffer, size, offset);
}

bool close_file(os_file f) {
  registers r;
  r.ax = close_function;
  r.bx = static_cast<std::uint16_t>(f);
  return dos(r);
}

// The console shows no 24-bit colour.
output output_kind() {
  std::uint16_t info = device_info(1);
  return (info & is_device) && (info & console_output) ? output::terminal
                                                       : output::redirected;
}

bool start_colour() {
  return false;
}

// Decided by the startup, which must tell before the processor test.
extern "C" unsigned char dos_romaji;

text_encoding message_encoding() {
  return dos_romaji ? text_encoding::romaji : text_encoding::shift_jis;
}

// Standard output is handle 1; each line ends in CR LF, as DOS text does.
bool write_message(std::string_view head, std::string_view arg,
                   std::string_view tail) {
  char buffer[128];
  std::size_t used = 0;
  bool ok = true;
  auto flush = [&] {
    ok = ok &&
         transfer(1, write_function, buffer, used) == static_cast<long>(used);
    used = 0;
  };
  for (std::string_view part : {head, arg, tail})
    for (char c : part) {
      if (used + 2 > sizeof buffer) flush();
      if (c == '\n') buffer[used++] = '\r';
      buffer[used++] = c;
    }
  if (used > 0) flush();
  return ok;
}
