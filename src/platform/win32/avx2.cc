#include "platform/avx2.h"

#include <windows.h>

bool avx2_usable() {
  return IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE);
}
