#include "core/sha256.h"

#include <cstring>

namespace {

constexpr std::uint32_t k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1,
    0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3,
    0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786,
    0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
    0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
    0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline std::uint32_t rotr(std::uint32_t x, int n) {
  return x >> n | x << (32 - n);
}

inline std::uint32_t load(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
         std::uint32_t{p[2]} << 8 | p[3];
}

inline std::uint32_t s0(std::uint32_t x) {
  return rotr(x, 7) ^ rotr(x, 18) ^ x >> 3;
}

inline std::uint32_t s1(std::uint32_t x) {
  return rotr(x, 17) ^ rotr(x, 19) ^ x >> 10;
}

// The message schedule is kept as a ring of 16 words: word j of it, the
// block's own in the first 16 rounds, then the schedule's next in its place.
inline std::uint32_t word(std::uint32_t* w, int j, int i) {
  if (i > 0)
    w[j] += s1(w[(j + 14) & 15]) + w[(j + 9) & 15] + s0(w[(j + 1) & 15]);
  return w[j];
}

// One round, the roles of the eight working words passed rotated rather
// than the words moved: unrolled, each stays in its own register.
inline void round(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                  std::uint32_t& d, std::uint32_t e, std::uint32_t f,
                  std::uint32_t g, std::uint32_t& h, std::uint32_t kw) {
  std::uint32_t t1 =
      h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + (g ^ (e & (f ^ g))) + kw;
  d += t1;
  h = t1 + (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) | (c & (a | b)));
}

}  // namespace

sha256::sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// The compression of each whole 64-byte block at `p`, 16 rounds written out
// so that the ring's indices are constants and its words registers too.
void sha256::blocks(const unsigned char* p, std::size_t n) {
  for (; n >= 64; p += 64, n -= 64) {
    std::uint32_t w[16];
    for (std::size_t i = 0; i < 16; ++i)
      w[i] = load(p + 4 * i);
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3];
    std::uint32_t e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    for (int i = 0; i < 64; i += 16) {
      round(a, b, c, d, e, f, g, h, k[i] + word(w, 0, i));
      round(h, a, b, c, d, e, f, g, k[i + 1] + word(w, 1, i));
      round(g, h, a, b, c, d, e, f, k[i + 2] + word(w, 2, i));
      round(f, g, h, a, b, c, d, e, k[i + 3] + word(w, 3, i));
      round(e, f, g, h, a, b, c, d, k[i + 4] + word(w, 4, i));
      round(d, e, f, g, h, a, b, c, k[i + 5] + word(w, 5, i));
      round(c, d, e, f, g, h, a, b, k[i + 6] + word(w, 6, i));
      round(b, c, d, e, f, g, h, a, k[i + 7] + word(w, 7, i));
      round(a, b, c, d, e, f, g, h, k[i + 8] + word(w, 8, i));
      round(h, a, b, c, d, e, f, g, k[i + 9] + word(w, 9, i));
      round(g, h, a, b, c, d, e, f, k[i + 10] + word(w, 10, i));
      round(f, g, h, a, b, c, d, e, k[i + 11] + word(w, 11, i));
      round(e, f, g, h, a, b, c, d, k[i + 12] + word(w, 12, i));
      round(d, e, f, g, h, a, b, c, k[i + 13] + word(w, 13, i));
      round(c, d, e, f, g, h, a, b, k[i + 14] + word(w, 14, i));
      round(b, c, d, e, f, g, h, a, k[i + 15] + word(w, 15, i));
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
  }
}

void sha256::update(const unsigned char* bytes, std::size_t n) {
  length_ += n;
  if (held_ > 0) {
    std::size_t take = n < 64 - held_ ? n : 64 - held_;
    std::memcpy(pending_ + held_, bytes, take);
    held_ += take;
    bytes += take;
    n -= take;
    if (held_ < 64) return;
    blocks(pending_, 64);
    held_ = 0;
  }
  std::size_t whole = n & ~std::size_t{63};
  blocks(bytes, whole);
  std::memcpy(pending_, bytes + whole, n - whole);
  held_ = n - whole;
}

void sha256::final(unsigned char digest[32]) {
  std::uint64_t bits = length_ * 8;
  unsigned char end[72] = {0x80};
  // The 0x80, zeros up to 56 bytes past a block's start, then the length.
  std::size_t pad = (held_ < 56 ? 56 : 120) - held_;
  for (int i = 0; i < 8; ++i)
    end[pad + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  update(end, pad + 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<unsigned char>(h_[i] >> (24 - 8 * j));
}
