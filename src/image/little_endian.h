#ifndef RID_IMAGE_LITTLE_ENDIAN_H_
#define RID_IMAGE_LITTLE_ENDIAN_H_

// The integers of disk images and their volumes, least significant byte
// first, read from and written to bytes in memory.

#include <cstdint>

inline unsigned u16(const unsigned char* p) {
  return p[0] | p[1] << 8;
}

inline std::uint32_t u32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void put_u16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

#endif  // RID_IMAGE_LITTLE_ENDIAN_H_
