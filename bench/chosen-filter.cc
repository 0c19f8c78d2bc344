// Prints the name of the filter the scan takes on this processor.

#include <cstdio>

#include "core/prefilter.h"

int main() {
  std::puts(chosen_filter().name);
  return 0;
}
