#ifndef RID_PLATFORM_DOS_INT21_H_
#define RID_PLATFORM_DOS_INT21_H_

// DOS's services through INT 21h, for a .COM program whose data shares one
// segment with DS, so that an offset is the pointer's low 16 bits.

#include <cstdint>

#include "platform/files.h"

struct registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
};

// INT 21h; false when DOS reports an error (carry set, its code in AX). ES
// is DS already, as in every .COM.
inline bool dos(registers& r) {
  bool failed;
  asm volatile("int $0x21\n\tsetc %[failed]"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si),
                 "+D"(r.di), [failed] "=qm"(failed)
               :
               : "memory", "cc");
  return !failed;
}

inline std::uint16_t offset_of(const void* p) {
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
constexpr std::uint16_t create_new_function = 0x5b00;  // CX: the attributes
constexpr std::uint16_t true_name_function = 0x6000;  // SI: name, DI: 128 bytes
constexpr std::uint16_t read_only_mode = 0;
constexpr std::uint16_t read_write_mode = 2;

constexpr std::uint16_t read_only_attribute = 0x01;  // CX of 4300h

constexpr std::uint16_t file_not_found = 2;
constexpr std::uint16_t file_exists = 0x50;
constexpr std::uint16_t is_device = 0x80;
constexpr std::uint16_t console_output = 0x02;

// The handle's device information (DX of IOCTL 0); 0 where DOS gives none.
inline std::uint16_t device_info(os_file f) {
  registers r;
  r.ax = device_info_function;
  r.bx = static_cast<std::uint16_t>(f);
  return dos(r) ? r.dx : 0;
}

// A read or write, repeated until `size` bytes are through or the end is
// met.
inline long transfer(os_file f, std::uint16_t function, const void* buffer,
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

#endif  // RID_PLATFORM_DOS_INT21_H_
