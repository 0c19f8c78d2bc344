#ifndef RID_CORE_SCAN_H_
#define RID_CORE_SCAN_H_

#include <cstddef>
#include <cstdint>

#include "core/byte_source.h"
#include "core/palette.h"

constexpr std::size_t block_size = 4096;
constexpr std::int64_t palette_gap = 16;  // marker's first byte to colour 0

enum class search { found, none, unreadable };

// Finds the first marker in `target`, read block by block through
// `block_buffer` of block_size bytes, and reads the colours of its palette
// block into `colours`, with their offset into `at`. none when there is no
// marker, or its palette block does not lie whole inside the bytes.
search find_colours(byte_source& target, unsigned char* block_buffer,
                    block_colours& colours, std::int64_t& at);

#endif  // RID_CORE_SCAN_H_
