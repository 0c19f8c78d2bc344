// rid-show, rid-save and rid-make as a user meets them, each with the
// others: the listing read back, the whole round of keeping VQ.EXE's
// colours, trying others and putting the first back, and a palette made
// from text. The listing on a terminal is in the case table.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr std::size_t marker_at = 300;

// Colour k: red k, green 15 - k, blue 0x3f for colour 9, else k.
std::string sample_rgb() {
  std::string rgb;
  for (int k = 0; k < 16; ++k)
    rgb += {static_cast<char>(k), static_cast<char>(15 - k),
            static_cast<char>(k == 9 ? 0x3f : k)};
  return rgb;
}

std::string target_with(const std::string& rgb) {
  return target_image(1000, marker_at, rgb, '\x11');
}

run_result run(const std::vector<std::string>& argv, const std::string& cwd,
               std::vector<std::string> env = {}, bool terminal = false) {
  run_options options;
  options.cwd = cwd;
  options.env = std::move(env);
  options.env.push_back("LC_ALL=C.UTF-8");
  options.terminal = terminal;
  std::vector<std::string> args = argv;
  args[0] = program_path(args[0]);
  return run_program(args, options);
}

TEST(rid_show, redirected_gives_the_palette_file_back_through_xxd) {
  if (system("command -v xxd >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xxd is not installed";
  scratch_dir dir;
  write_file(dir.path() + "/VQ.EXE", target_with(sample_rgb()));
  write_file(dir.path() + "/SUNSET.RGB", sample_rgb() + "past the 48th");
  ASSERT_EQ(system(("cd '" + dir.path() + "' && '" + program_path("rid-show") +
                    "' > MY.TXT && xxd -r -p MY.TXT MY.RGB")
                       .c_str()),
            0);
  EXPECT_EQ(read_file(dir.path() + "/MY.RGB"), sample_rgb());
  run_result r = run({"rid-show", "SUNSET.RGB"}, dir.path());
  EXPECT_EQ(r.out, read_file(dir.path() + "/MY.TXT"));
}

TEST(rid_save, keeps_the_colours_that_rid_puts_back) {
  scratch_dir dir;
  std::string first = target_with(sample_rgb());
  write_file(dir.path() + "/VQ.EXE", first);
  write_file(dir.path() + "/GREY.RGB", std::string(48, '\x07'));

  EXPECT_EQ(run({"rid-save", "ORIG.RGB"}, dir.path()).status, 0);
  EXPECT_EQ(run({"rid", "GREY.RGB"}, dir.path()).status, 0);
  EXPECT_NE(read_file(dir.path() + "/VQ.EXE"), first);
  EXPECT_EQ(run({"rid", "ORIG.RGB"}, dir.path()).status, 0);
  EXPECT_EQ(read_file(dir.path() + "/VQ.EXE"), first);
}

}  // namespace

namespace {

// Every byte value in some channel, values past 0f among them.
std::string odd_rgb() {
  std::string rgb;
  for (int i = 0; i < 48; ++i)
    rgb += static_cast<char>((i * 53 + 7) & 0xff);
  return rgb;
}

TEST(rid_make, turns_rid_show_listings_back_into_the_palette_file) {
  for (const std::string& rgb : {sample_rgb(), odd_rgb()}) {
    scratch_dir dir;
    write_file(dir.path() + "/PAL.RGB", rgb);
    struct {
      const char* list;
      std::vector<std::string> env;
      bool terminal;
    } const shown[] = {{"REDIRECTED.TXT", {}, false},
                       {"PLAIN.TXT", {"TERM=dumb"}, true},
                       {"COLOUR.TXT", {"TERM=xterm-256color"}, true}};
    for (const auto& s : shown) {
      SCOPED_TRACE(s.list);
      run_result listed =
          run({"rid-show", "PAL.RGB"}, dir.path(), s.env, s.terminal);
      ASSERT_EQ(listed.status, 0);
      write_file(dir.path() + "/" + s.list, listed.out);
      std::string made = std::string("MADE-") + s.list + ".RGB";
      run_result r = run({"rid-make", s.list, made}, dir.path());
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(read_file(dir.path() + "/" + made), rgb);
    }
  }
}

TEST(rid_make, makes_what_rid_installs) {
  scratch_dir dir;
  write_file(dir.path() + "/VQ.EXE", target_with(std::string(48, '\0')));
  std::string list;
  for (int k = 0; k < 16; ++k) {
    char line[16];
    std::snprintf(line, sizeof line, "#%02x%02x%02x\r\n", k * 17, 255 - k * 17,
                  k == 9 ? 200 : 0);
    list += line;
  }
  write_file(dir.path() + "/WARM.TXT", list);
  ASSERT_EQ(run({"rid-make", "WARM.TXT", "WARM.RGB"}, dir.path()).status, 0);
  ASSERT_EQ(run({"rid", "WARM.RGB"}, dir.path()).status, 0);
  std::string rgb;
  for (int k = 0; k < 16; ++k)
    rgb += {static_cast<char>(k), static_cast<char>(15 - k),
            static_cast<char>(k == 9 ? 12 : 0)};
  EXPECT_EQ(read_file(dir.path() + "/VQ.EXE"), target_with(rgb));
}

}  // namespace

// A DOS program is VQ.EXE itself, wherever it is.
TEST(rid_image, patches_a_vq_exe_named_in_another_folder) {
  scratch_dir dir;
  ASSERT_EQ(system(("mkdir '" + dir.path() + "/game'").c_str()), 0);
  auto program = [](const std::string& rgb) {
    return "MZ" + target_with(rgb).substr(2);
  };
  write_file(dir.path() + "/game/VQ.EXE", program(std::string(48, '\x05')));
  write_file(dir.path() + "/SUNSET.RGB", sample_rgb());
  run_result r = run({"rid-image", "game/VQ.EXE", "SUNSET.RGB"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "game/VQ.EXE を書き換えました.\n");
  EXPECT_EQ(read_file(dir.path() + "/game/VQ.EXE"), program(sample_rgb()));
}
