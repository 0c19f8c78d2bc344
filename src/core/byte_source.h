#ifndef RID_CORE_BYTE_SOURCE_H_
#define RID_CORE_BYTE_SOURCE_H_

// The bytes the scan reads and the patch writes: VQ.EXE as a file the
// system opened, or the same file's bytes inside a disk image, behind the
// same two calls.

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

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

// Whether all `size` bytes at `offset` in `source` were read into `buffer`:
// the formats' fields and tables, which a file cut short does not hold.
bool read_whole(byte_source& source, void* buffer, std::size_t size,
                std::int64_t offset);

// Whether the `size` bytes at `offset` in `source` read back as `expected`.
// How every write that its medium may lose is known to be written.
bool reads_back(byte_source& source, const void* expected, std::size_t size,
                std::int64_t offset);

// Bytes whose medium may report a write as done that it did not keep (a
// disk image an emulator holds; any file on DOS): each write is read back,
// and one that does not read back has failed.
class read_back_source final : public byte_source {
 public:
  explicit read_back_source(byte_source& under) : under_(&under) {}
  long read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    return under_->read_at(buffer, size, offset);
  }
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) override {
    return under_->write_at(buffer, size, offset) &&
           reads_back(*under_, buffer, size, offset);
  }

 private:
  byte_source* under_;
};

#endif  // RID_CORE_BYTE_SOURCE_H_
