#ifndef RID_SCAN_H_
#define RID_SCAN_H_

#include <cstddef>

#include "messages.h"
#include "palette.h"
#include "platform.h"

constexpr std::size_t block_size = 4096;

// Writes `palette` into the palette block of the first marker in the target,
// read block by block through `block_buffer` of block_size bytes. The
// outcome to report.
message patch_target(os_file target_handle, unsigned char* block_buffer,
                     const palette_bytes& palette);

#endif  // RID_SCAN_H_
