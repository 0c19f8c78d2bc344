#include "core/palette.h"

namespace {

template <class To, class From>
To exchanged(const From& from) {
  To to;
  for (std::size_t k = 0; k < palette_size; k += 3) {
    to.bytes[k] = from.bytes[k + 1];
    to.bytes[k + 1] = from.bytes[k];
    to.bytes[k + 2] = from.bytes[k + 2];
  }
  return to;
}

}  // namespace

block_colours to_block_order(const file_colours& colours) {
  return exchanged<block_colours>(colours);
}

file_colours to_file_order(const block_colours& colours) {
  return exchanged<file_colours>(colours);
}
