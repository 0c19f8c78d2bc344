#ifndef RID_CORE_PREFILTER_H_
#define RID_CORE_PREFILTER_H_

#include <cstddef>

// A filter gives the first place in block[0, n) where the three bytes
// `head` may begin, or nullptr: no place where they do begin is passed
// over, though a place given may prove not to be one. The scan keys it on
// three of the marker's bytes that are rare in programs, so that nearly
// every block has no such place and costs no search at all.
using candidate_filter = const unsigned char* (*)(const unsigned char* block,
                                                  std::size_t n,
                                                  const unsigned char* head);

// The filters of this build that the processor runs, the fastest first,
// ended by nullptr: a scan asks once, as it starts, and takes the first.
// One implementation per processor, chosen by CMake.
const candidate_filter* runnable_filters();

#endif  // RID_CORE_PREFILTER_H_
