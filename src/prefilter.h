#ifndef RID_PREFILTER_H_
#define RID_PREFILTER_H_

#include <cstddef>

// The first place in block[0, n) where the byte `first` is followed by
// `second`, or nullptr. The marker can only begin at such a place, and
// nearly every block has none, so that it costs no search at all. One
// implementation per processor, chosen by CMake.
const unsigned char* find_pair(const unsigned char* block, std::size_t n,
                               unsigned char first, unsigned char second);

#endif  // RID_PREFILTER_H_
