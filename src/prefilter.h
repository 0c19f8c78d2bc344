#ifndef RID_PREFILTER_H_
#define RID_PREFILTER_H_

#include <cstddef>

// The first place in block[0, n) where the three bytes `head` may begin, or
// nullptr: no place where they do begin is passed over, though a place
// given may prove not to be one. The marker begins with them, and nearly
// every block has no such place, so that it costs no search at all. One
// implementation per processor, chosen by CMake.
const unsigned char* find_candidate(const unsigned char* block, std::size_t n,
                                    const unsigned char* head);

#endif  // RID_PREFILTER_H_
