#include "platform/files.h"

#include "platform/dos/int21.h"

namespace {

// Opens an existing file.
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

// The full form of `name` into `full`, 128 bytes, as DOS's TRUENAME gives
// it.
bool full_name(const char* name, char* full) {
  registers r;
  r.ax = true_name_function;
  r.si = offset_of(name);
  r.di = offset_of(full);
  return dos(r);
}

}  // namespace

// DOS names are case-blind: the exact name finds the file. DOS refuses to
// open a read-only file for writing, but DOSBox and DOSBox-X open it and
// write: its attribute is asked first.
os_file open_regular_file(const char* name, open_mode how) {
  std::uint16_t mode = read_only_mode;
  if (how == open_mode::read_write) {
    registers r;
    r.ax = attributes_function;
    r.dx = offset_of(name);
    if (!dos(r) || (r.cx & read_only_attribute)) return no_file;
    mode = read_write_mode;
  }
  return open_existing(name, mode);
}

os_file open_to_read(const char* name) {
  return open_existing(name, read_only_mode);
}

// DOS gives no file's identity by its handle: the names' full forms, drive
// and folders as DOS spells them, tell one file from another.
bool same_file(os_file, const char* a_name, os_file, const char* b_name) {
  // Cleared, as what DOS writes into them is out of the compiler's sight.
  char a[128] = {}, b[128] = {};
  if (!full_name(a_name, a) || !full_name(b_name, b)) return false;
  for (std::size_t i = 0; i < sizeof a && a[i] == b[i]; ++i)
    if (a[i] == '\0') return true;
  return false;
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
         transfer(f, write_function, buffer, size) == static_cast<long>(size);
}

// A DOS emulator may drop the host's error for a write that never reached
// the disk and report it whole.
bool writes_may_be_lost() {
  return true;
}

bool close_file(os_file f) {
  registers r;
  r.ax = close_function;
  r.bx = static_cast<std::uint16_t>(f);
  return dos(r);
}
