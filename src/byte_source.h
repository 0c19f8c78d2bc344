#ifndef RID_BYTE_SOURCE_H_
#define RID_BYTE_SOURCE_H_

// The bytes the scan reads and the patch writes: VQ.EXE as a file the
// system opened, or one day the same file's bytes inside a disk image,
// behind the same two calls.

#include <cstddef>
#include <cstdint>

#include "platform.h"

class byte_source {
 public:
  // Up to `size` bytes at `offset`, fewer only at the end of the bytes. The
  // count, or -1 on error.
  virtual long read_at(void* buffer, std::size_t size, std::int64_t offset) = 0;

  // All `size` bytes at `offset`; false unless all of them were written.
  virtual bool write_at(const void* buffer, std::size_t size,
                        std::int64_t offset) = 0;

 protected:
  // Never deleted through this interface: the DOS build has no heap
  // deletion to bring in.
  ~byte_source() = default;
};

// A file the system opened, which its opener closes.
class file_source final : public byte_source {
 public:
  explicit file_source(os_file file) : file_(file) {}
  os_file file() const { return file_; }

  long read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    return ::read_at(file_, buffer, size, offset);
  }
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) override {
    return ::write_at(file_, buffer, size, offset);
  }

 private:
  os_file file_;
};

#endif  // RID_BYTE_SOURCE_H_
