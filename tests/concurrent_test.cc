// Several runs at once on one VQ.EXE, each with a palette of its own: the
// block ends up holding exactly one of the palettes, never a mixture. Each
// run pauses before each of its writes, as the system may set a process
// aside between two calls, so that the pieces of a palette written in
// pieces would be mixed with other runs' pieces. The writes themselves are
// left whole: the system writes 48 bytes to a regular file in one piece,
// and were it to return a short count with another run's write landing
// before the rest, rid, which takes no lock, would leave a mixture too.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

constexpr int runs = 8;
// Pieces that mix can still leave one palette whole by chance, a few times
// in a hundred; in each of three rounds, hardly ever.
constexpr int rounds = 3;
constexpr std::size_t size = 20000;
constexpr std::size_t marker_at = 5000;

TEST(concurrent_runs, leave_one_whole_palette) {
  if (fault_library().empty())
    GTEST_SKIP() << "the pauses come from the fault library, built on Linux";
  std::vector<std::string> palettes;
  for (int p = 0; p < runs; ++p) {
    std::string rgb;
    for (int k = 0; k < 48; ++k)
      rgb += static_cast<char>(p * 48 + k);
    palettes.push_back(rgb);
  }
  const std::string image =
      target_image(size, marker_at, std::string(48, '\x55'), '\x55');

  for (int round = 0; round < rounds; ++round) {
    scratch_dir dir;
    write_file(dir.path() + "/VQ.EXE", image);
    for (int p = 0; p < runs; ++p)
      write_file(dir.path() + "/P" + std::to_string(p) + ".RGB", palettes[p]);

    std::vector<run_result> results(runs);
    std::vector<std::thread> threads;
    for (int p = 0; p < runs; ++p)
      threads.emplace_back([&, p] {
        run_options options;
        options.cwd = dir.path();
        options.env = fault_env(fault_library(), "pwrite=pause*");
        options.env.push_back("LC_ALL=C");
        options.env.push_back(sanitizer_env());
        results[p] = run_program(
            {fault_program_path("rid"), "P" + std::to_string(p) + ".RGB"},
            options);
      });
    for (std::thread& t : threads)
      t.join();

    SCOPED_TRACE("round " + std::to_string(round));
    for (const run_result& r : results)
      EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::string after = read_file(dir.path() + "/VQ.EXE");
    auto whole = std::find_if(
        palettes.begin(), palettes.end(), [&](const std::string& rgb) {
          return after == target_image(size, marker_at, rgb, '\x55');
        });
    EXPECT_NE(whole, palettes.end())
        << "not one palette whole, the rest unchanged: the block holds "
        << testing::PrintToString(after.substr(marker_at + colours_offset, 48));
  }
}

// Two rid-image runs at once on one image, round after round, each with a
// palette of its own, each pausing before its reads and writes as the
// system may set it aside: whatever each says must be true of the image.
// One that says it wrote its colours may have been followed by the other,
// but the colours the image ends with are those of a run that said so;
// one that says the image was in use, or changed while it wrote, leaves
// the other's colours alone. The rest of the image never changes.
TEST(concurrent_runs, of_rid_image_each_say_what_is_true) {
  if (fault_library().empty())
    GTEST_SKIP() << "the pauses come from the fault library, built on Linux";
  const std::string image = read_file(RID_TESTS "/fuzz/image-seeds/floppy.hdi");
  const std::size_t block = image.find(palette_marker) + colours_offset;
  ASSERT_LT(block, image.size());
  // Palette files (red, green, blue) whose colours in the block (green,
  // red, blue) share no byte with the other's nor with the old ones.
  std::string palettes[2];
  for (int p = 0; p < 2; ++p)
    for (std::size_t k = 0; k < 48; ++k) {
      const std::size_t in_block = k % 3 == 0 ? k + 1 : k % 3 == 1 ? k - 1 : k;
      palettes[p] += static_cast<char>(
          static_cast<unsigned char>(image[block + in_block]) + 1 + p);
    }
  for (int round = 0; round < 40; ++round) {
    scratch_dir dir;
    write_file(dir.path() + "/GAME.HDI", image);
    for (int p = 0; p < 2; ++p)
      write_file(dir.path() + "/P" + std::to_string(p) + ".RGB", palettes[p]);
    run_result results[2];
    std::vector<std::thread> threads;
    for (int p = 0; p < 2; ++p)
      threads.emplace_back([&, p] {
        run_options options;
        options.cwd = dir.path();
        options.env = fault_env(fault_library(), "pread=pause*;pwrite=pause*");
        options.env.push_back("LC_ALL=C.UTF-8");
        options.env.push_back(sanitizer_env());
        results[p] = run_program({fault_program_path("rid-image"), "GAME.HDI",
                                  "P" + std::to_string(p) + ".RGB"},
                                 options);
      });
    for (std::thread& t : threads)
      t.join();

    SCOPED_TRACE("round " + std::to_string(round));
    const std::string after = read_file(dir.path() + "/GAME.HDI");
    ASSERT_EQ(after.size(), image.size());
    EXPECT_EQ(after.substr(0, block), image.substr(0, block));
    EXPECT_EQ(after.substr(block + 48), image.substr(block + 48));
    const std::string held = after.substr(block, 48);
    bool held_by_a_writer = false;
    for (int p = 0; p < 2; ++p) {
      const run_result& r = results[p];
      const bool wrote =
          r.out == "GAME.HDI::/VQ.EXE を書き換えました.\n" && r.status == 0;
      const bool refused =
          r.status == 1 &&
          (r.out.rfind("GAME.HDI はほかのプログラムが使用中です.", 0) == 0 ||
           r.out ==
               "GAME.HDI::/VQ.EXE は書き込み中にほかのプログラムに書き"
               "換えられました.\n");
      EXPECT_TRUE(wrote || refused) << r.status << " " << r.out << r.err;
      held_by_a_writer =
          held_by_a_writer || (wrote && held == block_colours(palettes[p]));
    }
    EXPECT_TRUE(held_by_a_writer)
        << results[0].out << results[1].out << "the block holds "
        << testing::PrintToString(held);
  }
}

}  // namespace
