// A write of the colours that fails, or does not read back, as a disk
// image's write is read back: the old colours are put back only over what
// this run wrote, never over what another program wrote meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/byte_source.h"
#include "core/palette.h"
#include "core/target.h"

namespace {

constexpr std::size_t block_at = 116;  // the marker at 100

// VQ.EXE's bytes, whose first write goes as told: `reaching` of its bytes
// reach the file, the rest failing, and then, as by another program, `over`
// lands on the block. Later writes fail where `puts_back` is false.
struct scripted_file final : byte_source {
  std::string bytes = std::string(100, 'x') + std::string("pal98 grb\0", 10) +
                      std::string(6, '-') + std::string(48, 'o') +
                      std::string(100, 'x');
  std::size_t reaching = palette_size;
  std::string over;
  bool puts_back = true;
  int writes = 0;

  long read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    const auto at = static_cast<std::size_t>(offset);
    const std::size_t n =
        at < bytes.size() ? std::min(size, bytes.size() - at) : 0;
    std::memcpy(buffer, bytes.data() + at, n);
    return static_cast<long>(n);
  }
  bool write_at(const void* buffer, std::size_t size,
                std::int64_t offset) override {
    const auto at = static_cast<std::size_t>(offset);
    if (++writes > 1) {
      if (puts_back)
        bytes.replace(at, size, static_cast<const char*>(buffer), size);
      return puts_back;
    }
    const std::size_t n = std::min(size, reaching);
    bytes.replace(at, n, static_cast<const char*>(buffer), n);
    if (!over.empty()) bytes.replace(block_at, over.size(), over);
    return n == size;
  }
};

struct result {
  message said;
  std::string block;
  int writes;
};

result patch(scripted_file& file) {
  target t;
  EXPECT_TRUE(t.take_block());
  read_back_source checked(file);
  t.hold(checked, "GAME.HDI::/VQ.EXE");
  file_colours palette;
  palette.bytes.fill('n');
  const outcome o = patch_target(t, palette);
  return {o.kind, file.bytes.substr(block_at, palette_size), file.writes};
}

TEST(put_back, another_program_s_colours_stay_and_are_said_to_be_there) {
  // Written whole, then another program's colours over them.
  scripted_file file;
  file.over = std::string(48, 'z');
  result r = patch(file);
  EXPECT_EQ(r.said, message::changed_meanwhile);
  EXPECT_EQ(r.block, std::string(48, 'z'));
  EXPECT_EQ(r.writes, 1);

  // Half written, the rest failing, and another program's colours over
  // part of them: the mixture is not this run's to undo.
  scripted_file half;
  half.reaching = 24;
  half.over = std::string(8, 'z');
  r = patch(half);
  EXPECT_EQ(r.said, message::changed_meanwhile);
  EXPECT_EQ(r.writes, 1);
}

TEST(put_back, this_run_s_own_part_is_put_back) {
  scripted_file half;
  half.reaching = 24;
  result r = patch(half);
  EXPECT_EQ(r.said, message::write_failed);
  EXPECT_EQ(r.block, std::string(48, 'o'));

  scripted_file stuck;
  stuck.reaching = 24;
  stuck.puts_back = false;
  r = patch(stuck);
  EXPECT_EQ(r.said, message::partly_rewritten);
  EXPECT_EQ(r.block, std::string(24, 'n') + std::string(24, 'o'));

  scripted_file none;
  none.reaching = 0;
  r = patch(none);
  EXPECT_EQ(r.said, message::write_failed);
  EXPECT_EQ(r.writes, 1);  // nothing of this run's to put back
}

}  // namespace
