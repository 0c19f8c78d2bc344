#ifndef RID_TARGET_H_
#define RID_TARGET_H_

// VQ.EXE: opened, its palette block found, read and patched.

#include <optional>

#include "byte_source.h"
#include "messages.h"
#include "palette.h"
#include "platform.h"

constexpr char target_name[] = "VQ.EXE";

// VQ.EXE for one run: the working block the scan reads it through, and its
// handle. Whoever opens it closes it, with close(), whose result counts
// after a write; the destructor only makes sure of it on a path that
// returns early.
class target_file {
 public:
  target_file() = default;
  target_file(const target_file&) = delete;
  target_file& operator=(const target_file&) = delete;
  ~target_file();

  // Takes the working block, then opens VQ.EXE (the memory is checked
  // first): no_memory or no_target on failure, with nothing left open.
  std::optional<message> open(open_mode how);

  // Closes VQ.EXE and gives the block back; false when the system reports
  // an error, which after a write may mean the colours did not reach it.
  bool close();

  byte_source& bytes() { return source_; }
  unsigned char* block_buffer() const { return block_buffer_; }

 private:
  unsigned char* block_buffer_ = nullptr;
  file_source source_{no_file};
};

// The colours of the palette block in `target`, read through
// `block_buffer` as rid reads it, in the palette file's order, and where
// given the block's offset (its marker's first byte) into `block_at`. The
// failure to report, if any.
std::optional<message> read_block_colours(byte_source& target,
                                          unsigned char* block_buffer,
                                          file_colours& palette,
                                          std::int64_t* block_at = nullptr);

// Writes `palette`, in the block's order, into the palette block of the
// first marker in `target`; if the write fails part way, the old colours
// are put back. The outcome to report.
message patch_target(byte_source& target, unsigned char* block_buffer,
                     const file_colours& palette);

// The colours of VQ.EXE's palette block, found as rid finds them but with
// VQ.EXE opened for reading only. The failure to report, if any.
std::optional<message> read_target_colours(file_colours& palette);

#endif  // RID_TARGET_H_
