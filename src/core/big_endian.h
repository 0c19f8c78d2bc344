#ifndef RID_CORE_BIG_ENDIAN_H_
#define RID_CORE_BIG_ENDIAN_H_

// The integers of a swatch file and of a VHD, most significant byte first,
// read from bytes in memory.

#include <cstdint>

inline unsigned be16(const unsigned char* p) {
  return static_cast<unsigned>(p[0] << 8 | p[1]);
}

inline std::uint32_t be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

inline std::uint64_t be64(const unsigned char* p) {
  return static_cast<std::uint64_t>(be32(p)) << 32 | be32(p + 4);
}

#endif  // RID_CORE_BIG_ENDIAN_H_
