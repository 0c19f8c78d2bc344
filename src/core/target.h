#ifndef RID_CORE_TARGET_H_
#define RID_CORE_TARGET_H_

// The VQ.EXE a run works on, whatever holds it, and the palette block in
// it: found, read and patched.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/byte_source.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/palette_file.h"
#include "platform/files.h"

constexpr char target_name[] = "VQ.EXE";

// Whether the last part of `name` is VQ.EXE, in any case.
bool names_target(const char* name);

// VQ.EXE for one run: the file that holds it, open; its bytes, each write
// read back where the medium may lose one; the working block the scan
// reads them through; and the subject its messages name (none: VQ.EXE in
// the current folder). Whoever opens it closes it, with close(), whose
// result counts after a write; the destructor only makes sure of it on a
// path that returns early.
class target {
 public:
  target() = default;
  target(const target&) = delete;
  target& operator=(const target&) = delete;
  ~target();

  // Takes the working block, then opens VQ.EXE in the current folder (the
  // memory is checked first): no_memory or no_target on failure, with
  // nothing left open. Given a `name`, VQ.EXE is that file, and its
  // messages call it so (no_such_file where it will not open).
  std::optional<outcome> open(open_mode how, const char* name = nullptr);

  // Takes the working block alone, for a holder opened by another: false
  // where memory is short.
  bool take_block();

  // Opens the target over `file`, which holds VQ.EXE, whose bytes the
  // caller then puts in place with hold(); the target closes it.
  void take_holder(os_file file);

  // VQ.EXE is `inside` the file, written as a disk image is (each write
  // read back), and its messages call it `subject`.
  void hold(byte_source& inside, const char* subject);

  // Closes the file and gives the block back; false when the system
  // reports an error, which after a write may mean the colours did not
  // reach it.
  bool close();

  os_file file() const { return file_.file(); }
  byte_source& file_bytes() { return file_; }
  byte_source& bytes() { return *bytes_; }
  unsigned char* block_buffer() const { return block_buffer_; }
  const char* subject() const { return subject_; }

 private:
  unsigned char* block_buffer_ = nullptr;
  file_source file_{no_file};
  read_back_source checked_{file_};
  byte_source* bytes_ = &file_;
  const char* subject_ = nullptr;
};

// The colours of the palette block in `t`, read as rid reads them, in the
// palette file's order, and where given the block's offset (its marker's
// first byte) into `block_at`. The failure to report, if any.
std::optional<outcome> read_block_colours(target& t, file_colours& palette,
                                          std::int64_t* block_at = nullptr);

// Writes `palette`, in the block's order, into the palette block of the
// first marker in `t`; if the write fails part way, the old colours are
// put back, and where they cannot be, says that VQ.EXE may hold some of
// each. Where the block holds neither this run's colours nor the old ones
// after a failed write, another program wrote it meanwhile: nothing more is
// written, and that is said. The outcome to report.
outcome patch_target(target& t, const file_colours& palette);

// rid's rule for the palette file: any file but VQ.EXE itself, however it
// is named, whose colours it would take.
std::optional<outcome> not_the_target(os_file palette_file, const char* name,
                                      target& t);

// rid's work once `t` is open for writing: reads the palette file
// `palette_name`, as `rule` lets it be, writes its colours into `t` and
// closes it. The outcome to report; a close that fails after the write is
// a failed write, as it may be the first to say the colours did not reach
// the medium.
outcome install_palette(target& t, const char* palette_name,
                        palette_rule rule = not_the_target);

// The colours of VQ.EXE's palette block in the current folder, found as
// rid finds them but with VQ.EXE opened for reading only. The failure to
// report, if any.
std::optional<outcome> read_target_colours(file_colours& palette);

#endif  // RID_CORE_TARGET_H_
