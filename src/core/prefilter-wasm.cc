/*
 * Finds where three given bytes may begin, testing 16 bytes a load and leaving the remainder to
 * the scalar pair search.
 */
#include <wasm_simd128.h>

#include <cstddef>

#include "core/pair_scan.h"
#include "core/prefilter.h"

// The x86-64 filter's way in WebAssembly's 128-bit vectors: each load is
// tested for the pairs of pair_scan.h.

namespace {

const unsigned char* find_candidate(const unsigned char* block, std::size_t n,
                                    const unsigned char* head) {
  const v128_t ab = wasm_i16x8_splat(pair(head[0], head[1]));
  const v128_t bc = wasm_i16x8_splat(pair(head[1], head[2]));
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    v128_t x = wasm_v128_load(block + i);
    auto m_ab = static_cast<unsigned>(wasm_i8x16_bitmask(wasm_i16x8_eq(x, ab)));
    auto m_bc = static_cast<unsigned>(wasm_i8x16_bitmask(wasm_i16x8_eq(x, bc)));
    // A lone b c match at offset 0 would start before the block: first_place then gives nullptr
    // and the loop goes on.
    if (m_ab | m_bc)
      if (const unsigned char* p = first_place(block + i, m_ab, m_bc, block))
        return p;
  }
  // i is still even, as find_in_pairs needs: for n = 37 it is 32, and the pairs at 32 and 34 are
  // tried.
  return find_in_pairs(block, i, n, head);
}

}  // namespace

const prefilter* build_filters() {
  static const prefilter filters[] = {{"wasm-simd128", find_candidate, nullptr},
                                      {nullptr, nullptr, nullptr}};
  return filters;
}
