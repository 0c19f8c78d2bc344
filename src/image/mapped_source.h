#ifndef RID_IMAGE_MAPPED_SOURCE_H_
#define RID_IMAGE_MAPPED_SOURCE_H_

// Bytes that lie in another byte source in runs, each run somewhere of its
// own (a floppy's sectors, a VHD's blocks, a file's clusters), or nowhere:
// read and written run by run.

#include <cstddef>
#include <cstdint>

#include "core/byte_source.h"

class mapped_source : public byte_source {
 public:
  long read_at(void* buffer, std::size_t size, std::int64_t offset) final;
  // A write that touches a hole, or a place not told, writes nothing.
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) override;
  std::int64_t size() const { return size_; }

 protected:
  // `size` bytes, lying in `under`.
  mapped_source(byte_source& under, std::int64_t size)
      : under_(&under), size_(size) {}
  ~mapped_source() = default;

  // What place() gives for a run that the source beneath does not hold (a
  // track or sector never stored): it reads as zeros, and is never
  // written.
  static constexpr std::int64_t hole = -1;
  // What place() gives where it cannot tell the place (the source beneath
  // failed to say it): reads and writes there fail.
  static constexpr std::int64_t unreadable = -2;

  // Where the byte `offset`, one of the `size` bytes, lies in the source
  // beneath (or hole, or unreadable), and in `run` how many bytes from it lie
  // there in a row; a run longer than `wanted` need not be told.
  virtual std::int64_t place(std::int64_t offset, std::size_t wanted,
                             std::size_t& run) const = 0;

  byte_source& under() const { return *under_; }

 private:
  byte_source* under_;
  std::int64_t size_;
};

#endif  // RID_IMAGE_MAPPED_SOURCE_H_
