#ifndef RID_PREFILTER_H_
#define RID_PREFILTER_H_

#include <cstddef>

// Whether block[0, n) holds the two bytes `first` and `second` one after
// the other. It lets a block without the marker's first two bytes, nearly
// every block, cost no search at all. One implementation per processor,
// chosen by CMake.
bool holds_pair(const unsigned char* block, std::size_t n, unsigned char first,
                unsigned char second);

#endif  // RID_PREFILTER_H_
