#include "platform/names.h"

#include <cstring>
#include <string_view>

#include "platform/dos/int21.h"
#include "platform/text.h"

// Decided by the startup: 1 where DOS's names are Shift_JIS (code page
// 932), on a PC-98 or where DOS says so.
extern "C" unsigned char dos_shift_jis;

namespace {

// The length of the folder that `name` names, up to and with its last
// backslash, slash or drive colon: 0 for a name in the current folder.
// Where DOS's names are Shift_JIS, the byte after a lead byte is that
// character's, even 5C, '\' (95 5C is a kanji); elsewhere DOS takes 5C for
// a separator, and so does this. Not inlined: one copy serves both callers.
[[gnu::noinline]] std::size_t folder_length(const char* name) {
  std::size_t folder = 0;
  for (std::size_t i = 0; name[i]; ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c == '\\' || c == '/' || c == ':')
      folder = i + 1;
    else if (dos_shift_jis && is_shift_jis_lead(c) && name[i + 1])
      ++i;
  }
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
    stem[n] = ascii_upper(base[n]);
  }
  std::string_view s(stem, n);
  for (std::string_view device : {"NUL", "CON", "AUX", "PRN", "CLOCK$"})
    if (s == device) return true;
  return n == 4 && (s.substr(0, 3) == "COM" || s.substr(0, 3) == "LPT") &&
         s[3] >= '1' && s[3] <= '9';
}

}  // namespace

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

// DOS's own new names (5Ah) will not do: DOSBox's first in a run is the
// same in every run, and it replaces a file that has it, read-only or not.
// Names of our own, RID000.TMP to RID999.TMP, are made new (5Bh), which
// refuses a name a file has.
temporary_file create_temporary(const char* name) {
  static char temporary[80 + 11];
  std::size_t folder = folder_length(name);
  if (folder + 11 > sizeof temporary) return {};
  std::memcpy(temporary, name, folder);
  char* own = temporary + folder;
  std::memcpy(own, "RID000.TMP", 11);
  for (;;) {
    registers r;
    r.ax = create_new_function;
    r.dx = offset_of(temporary);
    if (dos(r)) return {r.ax, temporary};
    if (r.ax != file_exists) return {};
    // The next number: RID010.TMP after RID009.TMP.
    char* digit = own + 5;
    while (*digit == '9')
      *digit-- = '0';
    if (digit == own + 2) return {};  // RID999.TMP was taken
    ++*digit;
  }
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

// COMMAND.COM's own commands answer "/?", which no file can be named.
bool asks_for_help(const char* arg) {
  return arg[0] == '/' && arg[1] == '?' && arg[2] == '\0';
}
