#ifndef RID_IMAGE_MAPPED_SOURCE_H_
#define RID_IMAGE_MAPPED_SOURCE_H_

// Bytes that lie in another byte source in runs, each run somewhere of its
// own (a D88's sectors, a file's clusters), read and written run by run.

#include <cstddef>
#include <cstdint>

#include "core/byte_source.h"

class mapped_source : public byte_source {
 public:
  long read_at(void* buffer, std::size_t size, std::int64_t offset) final;
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) final;
  std::int64_t size() const { return size_; }

 protected:
  // `size` bytes, lying in `under`.
  mapped_source(byte_source& under, std::int64_t size)
      : under_(&under), size_(size) {}
  ~mapped_source() = default;

  // Where the byte `offset`, one of the `size` bytes, lies in the source
  // beneath, and in `run` how many bytes from it lie there in a row; a run
  // longer than `wanted` need not be told.
  virtual std::int64_t place(std::int64_t offset, std::size_t wanted,
                             std::size_t& run) const = 0;

 private:
  byte_source* under_;
  std::int64_t size_;
};

#endif  // RID_IMAGE_MAPPED_SOURCE_H_
