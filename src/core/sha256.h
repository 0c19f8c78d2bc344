#ifndef RID_CORE_SHA256_H_
#define RID_CORE_SHA256_H_

// SHA-256 (FIPS 180-4) of bytes given a piece at a time, so that a file of
// any size is hashed without being held whole.

#include <cstddef>
#include <cstdint>

class sha256 {
 public:
  sha256();
  void update(const unsigned char* bytes, std::size_t n);
  // The digest of everything given; the object is spent.
  void final(unsigned char digest[32]);

 private:
  void blocks(const unsigned char* p, std::size_t n);

  std::uint32_t h_[8];
  unsigned char pending_[64];
  std::size_t held_ = 0;
  std::uint64_t length_ = 0;
};

#endif  // RID_CORE_SHA256_H_
