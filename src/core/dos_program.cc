#include "core/dos_program.h"

bool is_dos_program(const unsigned char* head, std::size_t n) {
  return n >= 2 && ((head[0] == 'M' && head[1] == 'Z') ||
                    (head[0] == 'Z' && head[1] == 'M'));
}
