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

struct prefilter {
  const char* name;  // as the benchmark reports it
  candidate_filter find;
  bool (*usable)();  // whether the processor runs it; nullptr: always
};

// Every filter of this build, the fastest first, the last one that every
// processor runs, ended by one without a name. One implementation per
// processor, chosen by CMake.
const prefilter* build_filters();

// The fastest filter the processor runs: the scan asks once, as it starts.
inline const prefilter& chosen_filter() {
  const prefilter* f = build_filters();
  while (f->usable && !f->usable())
    ++f;
  return *f;
}

#endif  // RID_CORE_PREFILTER_H_
