#ifndef RID_CORE_LISTING_H_
#define RID_CORE_LISTING_H_

#include <cstddef>

#include "core/palette.h"
#include "platform/console.h"

// The listing, built in place rather than in a std::string: the DOS build
// has no C++ library beyond its headers.
class listing_text {
 public:
  void add(char c) {
    if (size_ + 1 < sizeof bytes_) bytes_[size_++] = c;
    bytes_[size_] = '\0';
  }
  void add(const char* s) {
    while (*s)
      add(*s++);
  }
  void add_hex(unsigned char v) {
    add(digits[v >> 4]);
    add(digits[v & 0x0f]);
  }
  void add_decimal(int v) {
    if (v >= 10) add_decimal(v / 10);
    add(static_cast<char>('0' + v % 10));
  }
  void trim() {
    while (size_ > 0 && bytes_[size_ - 1] == ' ')
      bytes_[--size_] = '\0';
  }
  const char* c_str() const { return bytes_; }

 private:
  static constexpr char digits[] = "0123456789abcdef";
  char bytes_[16 * 64] = {};
  std::size_t size_ = 0;
};

// rid-show's listing of `palette` for the reader `kind`, into `out`.
void list_colours(const file_colours& palette, output kind, listing_text& out);

#endif  // RID_CORE_LISTING_H_
