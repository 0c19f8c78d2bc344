#include <wasm_simd128.h>

#include <cstddef>

#include "core/prefilter.h"

// The x86-64 filter's way in WebAssembly's 128-bit vectors: the block is
// read two bytes at a time, at even offsets from its start. Three bytes a b
// c that begin at an even offset put a b in one such pair; at an odd
// offset, b c in the next. So a pair a b at offset e gives the place e, a
// pair b c the place e - 1.

namespace {

short pair(unsigned char low, unsigned char high) {
  return static_cast<short>(low | high << 8);
}

const unsigned char* find_candidate(const unsigned char* block, std::size_t n,
                                    const unsigned char* head) {
  const v128_t ab = wasm_i16x8_splat(pair(head[0], head[1]));
  const v128_t bc = wasm_i16x8_splat(pair(head[1], head[2]));
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    v128_t x = wasm_v128_load(block + i);
    // Bit k stands for byte k; a pair sets both its bits.
    auto m_ab = static_cast<unsigned>(wasm_i8x16_bitmask(wasm_i16x8_eq(x, ab)));
    auto m_bc = static_cast<unsigned>(wasm_i8x16_bitmask(wasm_i16x8_eq(x, bc)));
    // A pair b c that opens the block would place a before it.
    if (i == 0) m_bc &= ~3u;
    if (!(m_ab | m_bc)) continue;
    std::size_t from_ab = m_ab ? i + __builtin_ctz(m_ab) : n;
    std::size_t from_bc = m_bc ? i + __builtin_ctz(m_bc) - 1 : n;
    return block + (from_ab < from_bc ? from_ab : from_bc);
  }
  // The last pairs one at a time; an odd last byte begins no three bytes.
  for (; i + 2 <= n; i += 2) {
    if (block[i] == head[0] && block[i + 1] == head[1]) return block + i;
    if (i > 0 && block[i] == head[1] && block[i + 1] == head[2])
      return block + i - 1;
  }
  return nullptr;
}

}  // namespace

const prefilter* build_filters() {
  static const prefilter filters[] = {{"wasm-simd128", find_candidate, nullptr},
                                      {nullptr, nullptr, nullptr}};
  return filters;
}
