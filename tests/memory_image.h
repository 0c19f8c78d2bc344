#ifndef RID_TESTS_MEMORY_IMAGE_H_
#define RID_TESTS_MEMORY_IMAGE_H_

// A disk image held in memory, for the tests and the fuzzer: it says
// whether anything asked for a place outside it, and counts what was
// written.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/byte_source.h"
#include "core/target.h"

class memory_image final : public byte_source {
 public:
  explicit memory_image(std::vector<unsigned char>& bytes) : bytes_(bytes) {}

  long read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    if (offset < 0) {
      outside = true;
      return -1;
    }
    auto at = static_cast<std::size_t>(offset);
    if (at >= bytes_.size()) return 0;
    std::size_t n = std::min(size, bytes_.size() - at);
    std::memcpy(buffer, bytes_.data() + at, n);
    return static_cast<long>(n);
  }
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) override {
    auto at = static_cast<std::size_t>(offset);
    if (offset < 0 || at + size > bytes_.size()) {
      outside = true;
      return false;
    }
    std::memcpy(bytes_.data() + at, buffer, size);
    written += size;
    return true;
  }
  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }

  bool outside = false;
  std::size_t written = 0;

 private:
  std::vector<unsigned char>& bytes_;
};

// A target over `bytes`, as rid-image holds a VQ.EXE inside an image.
struct held_target {
  explicit held_target(byte_source& bytes) {
    t.take_block();
    t.hold(bytes, "VQ.EXE");
  }
  target t;
};

#endif  // RID_TESTS_MEMORY_IMAGE_H_
