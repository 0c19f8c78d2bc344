// Several runs at once on one VQ.EXE, each with a palette of its own: the
// block ends up holding exactly one of the palettes, never a mixture.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

constexpr int runs = 8;
constexpr std::size_t marker_at = 5000;

TEST(concurrent_runs, leave_one_whole_palette) {
  scratch_dir dir;
  std::string image(20000, '\x55');
  image.replace(marker_at, 10, std::string("pal98 grb\0", 10));
  write_file(dir.path() + "/VQ.EXE", image);

  std::vector<std::string> blocks;
  for (int p = 0; p < runs; ++p) {
    std::string rgb, block;
    for (int k = 0; k < 48; ++k)
      rgb += static_cast<char>(p * 48 + k);
    for (int k = 0; k < 48; k += 3)
      block += {rgb[k + 1], rgb[k], rgb[k + 2]};
    write_file(dir.path() + "/P" + std::to_string(p) + ".RGB", rgb);
    blocks.push_back(block);
  }

  std::vector<run_result> results(runs);
  std::vector<std::thread> threads;
  for (int p = 0; p < runs; ++p)
    threads.emplace_back([&, p] {
      run_options options;
      options.cwd = dir.path();
      options.env = {"LC_ALL=C"};
      results[p] =
          run_program({rid_path(), "P" + std::to_string(p) + ".RGB"}, options);
    });
  for (std::thread& t : threads)
    t.join();

  for (const run_result& r : results)
    EXPECT_EQ(r.status, 0);
  std::string after = read_file(dir.path() + "/VQ.EXE");
  ASSERT_EQ(after.size(), image.size());
  std::string block = after.substr(marker_at + 16, 48);
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), block), blocks.end());
  after.replace(marker_at + 16, 48, image.substr(marker_at + 16, 48));
  EXPECT_EQ(after, image) << "bytes outside the palette block changed";
}

}  // namespace
