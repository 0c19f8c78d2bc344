// Disk images and the FAT volumes in them, made here byte by byte: the disk
// told by its content, its volumes found through its partition table, the
// layout read from a boot sector, VQ.EXE found in any folder, and its bytes
// read and patched through a fragmented chain, the rest of the image
// untouched.

#include "image/disk_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/palette.h"
#include "core/scan.h"
#include "core/target.h"
#include "image/fat_volume.h"
#include "image/image_target.h"
#include "memory_image.h"

namespace {

void put16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A file's path as its 8.3 names give it, '/' between them.
std::string short_path(const fat_file& f) {
  std::string out;
  for (const fat_name& n : f.path)
    out += (out.empty() ? "" : "/") + n.short_name;
  return out;
}

// The files found, none where the search met damage.
std::optional<std::vector<fat_file>> files(const fat_search& s) {
  if (s.damaged) return std::nullopt;
  return s.found;
}

// A FAT12 or FAT16 volume, `offset` bytes into an image: one sector a
// cluster, two FATs, a root folder of 64 entries unless told.
struct volume_maker {
  unsigned sector;
  std::uint32_t total;  // sectors
  unsigned fat_sectors;
  std::size_t offset;
  int bits;
  unsigned root_entries;
  std::vector<unsigned char> image;

  volume_maker(unsigned sector, std::uint32_t total, unsigned fat_sectors,
               int bits, std::size_t offset = 0, unsigned root_entries = 64)
      : sector(sector),
        total(total),
        fat_sectors(fat_sectors),
        offset(offset),
        bits(bits),
        root_entries(root_entries),
        image(offset + static_cast<std::size_t>(total) * sector, 0xF6) {
    std::fill(image.begin() + static_cast<long>(offset),
              image.begin() + static_cast<long>(data()), 0);
    auto b = [&](std::size_t at) { return offset + at; };
    image[b(0)] = 0xEB;
    put16(image, b(0x0B), sector);
    image[b(0x0D)] = 1;
    put16(image, b(0x0E), 1);
    image[b(0x10)] = 2;
    put16(image, b(0x11), root_entries);
    put16(image, b(0x13), total);
    image[b(0x15)] = 0xFE;
    put16(image, b(0x16), fat_sectors);
    set(0, 0xFFE);
    set(1, 0xFFF);
  }
  std::size_t root() const { return offset + sector * (1 + 2 * fat_sectors); }
  std::size_t data() const { return root() + root_entries * 32; }
  std::size_t cluster(std::uint32_t c) const {
    return data() + (c - 2) * sector;
  }
  void set(std::uint32_t c, std::uint32_t next) {
    for (unsigned copy = 0; copy < 2; ++copy) {
      std::size_t fat = offset + sector * (1 + copy * fat_sectors);
      if (bits == 16) {
        put16(image, fat + 2 * c, next);
      } else {
        std::size_t at = fat + c * 3 / 2;
        unsigned v = image[at] | image[at + 1] << 8;
        v = c & 1 ? (v & 0x000F) | (next << 4) : (v & 0xF000) | (next & 0xFFF);
        put16(image, at, v);
      }
    }
  }
  std::uint32_t end() const { return bits == 16 ? 0xFFFF : 0xFFF; }
  // The chain `clusters` holding `content`; the entry `name` (11 bytes)
  // at `entry`.
  void entry(std::size_t at, const char* name, unsigned attributes,
             std::uint32_t first, std::size_t size) {
    std::memcpy(&image[at], name, 11);
    image[at + 11] = static_cast<unsigned char>(attributes);
    put16(image, at + 26, first);
    put32(image, at + 28, static_cast<std::uint32_t>(size));
  }
  void file(std::size_t at, const char* name, unsigned attributes,
            const std::vector<std::uint32_t>& clusters,
            const std::string& content) {
    entry(at, name, attributes, clusters.empty() ? 0 : clusters[0],
          content.size());
    for (std::size_t i = 0; i < clusters.size(); ++i) {
      set(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : end());
      // A folder's unused entries are zero: the end of its list.
      if (attributes & 0x10)
        std::fill_n(image.begin() + static_cast<long>(cluster(clusters[i])),
                    sector, 0);
      std::size_t from = i * sector;
      std::size_t n = std::min<std::size_t>(
          sector, content.size() - std::min(from, content.size()));
      std::memcpy(&image[cluster(clusters[i])], content.data() + from, n);
    }
  }
};

// A VQ.EXE of two 1,024-byte clusters whose palette block crosses from the
// first to the second.
std::string program() {
  std::string p(2000, 'x');
  const std::size_t at = 1000;
  std::memcpy(&p[at], "pal98 grb\0", 10);
  for (int i = 0; i < 48; ++i)
    p[at + 16 + static_cast<std::size_t>(i)] = static_cast<char>(i % 16);
  return p;
}

// A 2HD floppy's volume (1,024-byte sectors), VQ.EXE in GAME/ in clusters
// 9 then 5, a deleted VQ.EXE in the root.
volume_maker floppy() {
  volume_maker v(1024, 1232, 2, 12, 512);
  v.file(v.root(), "GAME       ", 0x10, {3}, "");
  v.file(v.root() + 32, "\xE5Q      EXE", 0x20, {}, "");
  v.file(v.cluster(3), "vq      exe", 0x20, {9, 5}, program());
  return v;
}

TEST(fat_volume, reads_the_layout_its_boot_sector_gives) {
  volume_maker v = floppy();
  memory_image image(v.image);
  auto volume =
      read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 512);
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->fat_bits, 12);
  EXPECT_EQ(volume->sector_size, 1024u);
  EXPECT_EQ(volume->root_at, static_cast<std::int64_t>(v.root()));
  EXPECT_EQ(volume->data_at, static_cast<std::int64_t>(v.data()));
  // The same bytes where no boot sector is, or cut short: no volume.
  EXPECT_FALSE(
      read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 0));
  EXPECT_FALSE(read_fat_volume(
      image, static_cast<std::int64_t>(v.image.size()) - 1024, 512));
}

TEST(fat_volume,
     finds_vq_exe_in_any_folder_and_case_and_reads_it_in_chain_order) {
  volume_maker v = floppy();
  memory_image image(v.image);
  auto volume =
      read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 512);
  ASSERT_TRUE(volume);
  auto found = files(find_files(image, *volume, "VQ.EXE"));
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(short_path((*found)[0]), "GAME/vq.exe");
  auto chain = file_chain(image, *volume, (*found)[0]);
  ASSERT_TRUE(chain);
  fat_file_source file(image, *volume, *chain, (*found)[0].size);
  std::string back(2000, '\0');
  EXPECT_EQ(file.read_at(&back[0], back.size(), 0), 2000);
  EXPECT_EQ(back, program());
}

TEST(fat_volume,
     the_scan_and_the_patch_cross_the_chain_s_jump_and_touch_nothing_else) {
  volume_maker v = floppy();
  const std::vector<unsigned char> before = v.image;
  memory_image image(v.image);
  auto volume =
      read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 512);
  ASSERT_TRUE(volume);
  fat_file f = (*files(find_files(image, *volume, "VQ.EXE")))[0];
  fat_file_source file(image, *volume, *file_chain(image, *volume, f), f.size);
  held_target held(file);
  file_colours palette;
  ASSERT_FALSE(read_block_colours(held.t, palette));
  for (std::size_t i = 0; i < palette_size; ++i)
    palette.bytes[i] = 15;
  ASSERT_EQ(patch_target(held.t, palette).kind, message::rewritten);
  // The block's 48 bytes: 8 at the end of cluster 9, 40 at the start of 5.
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < v.image.size(); ++i)
    if (v.image[i] != before[i]) changed.push_back(i);
  std::vector<std::size_t> wanted;
  for (std::size_t i = 1016; i < 1024; ++i)
    wanted.push_back(v.cluster(9) + i);
  for (std::size_t i = 0; i < 40; ++i)
    wanted.push_back(v.cluster(5) + i);
  // Only bytes that held something other than 15 change.
  std::vector<std::size_t> expected;
  for (std::size_t at : wanted)
    if (before[at] != 15) expected.push_back(at);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(changed, expected);
}

TEST(fat_volume, damaged_chains_are_refused) {
  struct damage {
    const char* what;
    std::uint32_t cluster, next;
  };
  for (const damage& d :
       {damage{"a loop", 5, 9}, damage{"leaving the volume", 5, 4000},
        damage{"ending short of the size", 9, 0xFFF}}) {
    volume_maker v = floppy();
    v.set(d.cluster, d.next);
    memory_image image(v.image);
    auto volume =
        read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 512);
    ASSERT_TRUE(volume);
    fat_file f = (*files(find_files(image, *volume, "VQ.EXE")))[0];
    EXPECT_FALSE(file_chain(image, *volume, f)) << d.what;
  }
}

TEST(fat_volume, two_copies_are_both_found_and_a_folder_that_loops_is_refused) {
  volume_maker v = floppy();
  v.file(v.root() + 64, "VQ      EXE", 0x20, {20}, "small");
  memory_image image(v.image);
  auto volume =
      read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 512);
  auto found = files(find_files(image, *volume, "vq.exe"));
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ(short_path((*found)[0]), "GAME/vq.exe");
  EXPECT_EQ(short_path((*found)[1]), "VQ.EXE");
  // GAME/ holds GAME/ again.
  v.entry(v.cluster(3) + 32, "AGAIN      ", 0x10, 3, 0);
  EXPECT_FALSE(files(find_files(image, *volume, "VQ.EXE")));
}

// Shift_JIS characters whose second byte reads as an ASCII letter: ヂ is
// 83 61 ('a'), ア 83 41 ('A'); E5 61 is stored with 05 for its lead byte.
TEST(fat_volume,
     a_japanese_name_is_compared_with_its_second_bytes_as_they_are) {
  volume_maker v = floppy();
  v.file(v.root() + 64, "\x83\x61      EXE", 0x20, {20}, "di");
  v.file(v.root() + 96, "\x83\x41      EXE", 0x20, {21}, "a");
  v.file(v.root() + 128, "\x05\x61      EXE", 0x20, {22}, "e5");
  v.file(v.root() + 160, "\x05\x41      EXE", 0x20, {23}, "e5 A");
  memory_image image(v.image);
  auto volume =
      read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 512);
  ASSERT_TRUE(volume);
  struct typed {
    const char* name;
    const char* found;
  };
  for (const typed& t : {typed{"\x83\x61.exe", "\x83\x61.EXE"},
                         typed{"\x83\x41.exe", "\x83\x41.EXE"},
                         typed{"\xE5\x61.exe", "\xE5\x61.EXE"}}) {
    auto found = files(find_files(image, *volume, t.name));
    ASSERT_TRUE(found);
    std::vector<std::string> paths;
    for (const fat_file& f : *found)
      paths.push_back(short_path(f));
    EXPECT_EQ(paths, std::vector<std::string>{t.found}) << t.found;
  }
}

// Folders within folders: 32 deep are walked, 33 are taken for damage.
TEST(fat_volume, folders_nest_32_deep_and_no_deeper) {
  for (unsigned levels : {32u, 33u}) {
    volume_maker v(1024, 1232, 2, 12);
    std::size_t at = v.root();
    std::string path;
    for (unsigned i = 0; i < levels; ++i) {
      v.file(at, "D          ", 0x10, {10 + i}, "");
      at = v.cluster(10 + i);
      path += "D/";
    }
    v.file(at, "VQ      EXE", 0x20, {100}, "vq");
    memory_image image(v.image);
    auto volume =
        read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 0);
    ASSERT_TRUE(volume);
    auto found = files(find_files(image, *volume, "VQ.EXE"));
    if (levels == 32) {
      ASSERT_TRUE(found);
      ASSERT_EQ(found->size(), 1u);
      EXPECT_EQ(short_path((*found)[0]), path + "VQ.EXE");
    } else {
      EXPECT_FALSE(found);
    }
  }
}

TEST(fat_volume, a_fat16_volume_past_a_partition_s_start) {
  volume_maker v(512, 20000, 80, 16, 4096);
  v.file(v.root(), "VQ      EXE", 0x20, {7000, 6999, 7001, 12}, program());
  memory_image image(v.image);
  auto volume =
      read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 4096);
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->fat_bits, 16);
  fat_file f = (*files(find_files(image, *volume, "VQ.EXE")))[0];
  auto chain = file_chain(image, *volume, f);
  ASSERT_TRUE(chain);
  EXPECT_EQ(*chain, (std::vector<std::uint32_t>{7000, 6999, 7001, 12}));
  fat_file_source file(image, *volume, *chain, f.size);
  std::string back(2000, '\0');
  EXPECT_EQ(file.read_at(&back[0], back.size(), 0), 2000);
  EXPECT_EQ(back, program());
}

// A hard disk of 512-byte sectors, 8 heads of 17 sectors, its volume
// (1,024-byte sectors) in cylinder 1, behind the PC-98's IPL and partition
// table, in an HDI of a 4,096-byte header.
std::vector<unsigned char> pc98_hdi() {
  const std::size_t header = 4096;
  const unsigned heads = 8, sectors = 17, cylinders = 40;
  const std::size_t volume = header + (1 * heads + 0) * sectors * 512;
  volume_maker v(1024, 2000, 8, 12, volume);
  v.file(v.root(), "VQ      EXE", 0x20, {2, 3}, program());
  std::vector<unsigned char> image = v.image;
  image.resize(
      header + static_cast<std::size_t>(cylinders) * heads * sectors * 512, 0);
  std::fill(image.begin(), image.begin() + static_cast<long>(volume), 0);
  put32(image, 0x08, header);
  put32(image, 0x10, 512);
  put32(image, 0x14, sectors);
  put32(image, 0x18, heads);
  put32(image, 0x1C, cylinders);
  std::memcpy(&image[header + 4], "IPL1", 4);
  // One entry: MS-DOS, bootable, from cylinder 1, head 0, sector 0.
  const std::size_t entry = header + 512;
  image[entry] = 0xA0;
  image[entry + 1] = 0xA1;
  put16(image, entry + 0x0A, 1);
  return image;
}

TEST(disk_image, a_pc98_hard_disk_in_an_hdi_leads_to_its_volume) {
  std::vector<unsigned char> bytes = pc98_hdi();
  memory_image image(bytes);
  const auto size = static_cast<std::int64_t>(bytes.size());
  auto disk = read_disk_layout(image, size);
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->data_at, 4096);
  EXPECT_EQ(disk->sector_size, 512u);
  EXPECT_FALSE(disk->floppy);
  auto offsets = volume_offsets(image, *disk);
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0], 4096 + 8 * 17 * 512);
  auto volume = read_fat_volume(image, size, offsets[0]);
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->sector_size, 1024u);
  EXPECT_EQ(find_files(image, *volume, "VQ.EXE").found.size(), 1u);
}

TEST(disk_image, images_are_told_by_content_and_size_not_by_name) {
  // A 2HD floppy, raw: its volume from the first byte.
  volume_maker floppy(1024, 1232, 2, 12);
  memory_image raw(floppy.image);
  auto disk =
      read_disk_layout(raw, static_cast<std::int64_t>(floppy.image.size()));
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->sector_size, 1024u);
  EXPECT_TRUE(disk->floppy);
  EXPECT_EQ(volume_offsets(raw, *disk), std::vector<std::int64_t>{0});
  // One byte more is no floppy known, and no other image.
  floppy.image.push_back(0);
  memory_image longer(floppy.image);
  EXPECT_FALSE(
      read_disk_layout(longer, static_cast<std::int64_t>(floppy.image.size())));
  // An HDI whose geometry claims more than the file holds.
  std::vector<unsigned char> hdi = pc98_hdi();
  put32(hdi, 0x1C, 41);
  memory_image cut(hdi);
  EXPECT_FALSE(read_disk_layout(cut, static_cast<std::int64_t>(hdi.size())));
}

// The HDI's PC-98 disk behind an NHD's header, and a THD of its own.
TEST(disk_image, an_nhd_and_a_thd_lead_to_their_volumes) {
  const std::vector<unsigned char> hdi = pc98_hdi();
  const std::size_t disk_at = 4096, disk_size = hdi.size() - disk_at;
  std::vector<unsigned char> nhd(512 + disk_size, 0);
  std::memcpy(nhd.data(), "T98HDDIMAGE.R0", 15);
  put32(nhd, 0x110, 512);
  put32(nhd, 0x114, 40);
  put16(nhd, 0x118, 8);
  put16(nhd, 0x11A, 17);
  put16(nhd, 0x11C, 512);
  std::copy(hdi.begin() + static_cast<long>(disk_at), hdi.end(),
            nhd.begin() + 512);
  memory_image image(nhd);
  auto disk = read_disk_layout(image, static_cast<std::int64_t>(nhd.size()));
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->data_at, 512);
  EXPECT_EQ(disk->cylinders, 40u);
  auto offsets = volume_offsets(image, *disk);
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0], 512 + 8 * 17 * 512);
  EXPECT_TRUE(read_fat_volume(image, static_cast<std::int64_t>(nhd.size()),
                              offsets[0]));

  // A THD: 8 heads of 33 sectors of 256 bytes, its volume in cylinder 1.
  const std::size_t cylinder = 8 * 33 * 256;
  volume_maker v(1024, 300, 2, 12, 256 + cylinder);
  std::vector<unsigned char> thd = v.image;
  thd.resize(256 + 3 * cylinder, 0);
  std::fill(thd.begin(), thd.begin() + static_cast<long>(256 + cylinder), 0);
  put16(thd, 0, 3);
  std::memcpy(&thd[256 + 4], "IPL1", 4);
  thd[256 + 256] = 0xA0;
  put16(thd, 256 + 256 + 0x0A, 1);
  memory_image t(thd);
  disk = read_disk_layout(t, static_cast<std::int64_t>(thd.size()));
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->cylinders, 3u);
  EXPECT_EQ(disk->sector_size, 256u);
  EXPECT_EQ(
      volume_offsets(t, *disk),
      std::vector<std::int64_t>{static_cast<std::int64_t>(256 + cylinder)});
}

TEST(disk_image, an_ibm_pc_disk_s_partitions_by_its_boot_record) {
  volume_maker v(512, 20000, 80, 16, 63 * 512);
  std::vector<unsigned char>& bytes = v.image;
  std::fill(bytes.begin(), bytes.begin() + 63 * 512, 0);
  bytes[0x1BE + 4] = 0x06;
  put32(bytes, 0x1BE + 8, 63);
  bytes[0x1FE] = 0x55;
  bytes[0x1FF] = 0xAA;
  memory_image image(bytes);
  auto disk = read_disk_layout(image, static_cast<std::int64_t>(bytes.size()));
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->data_at, 0);
  EXPECT_FALSE(disk->floppy);
  EXPECT_EQ(volume_offsets(image, *disk), std::vector<std::int64_t>{63 * 512});
  EXPECT_TRUE(read_fat_volume(image, static_cast<std::int64_t>(bytes.size()),
                              63 * 512));
}

// A volume of 16 sectors of 1,024 bytes as a D88 holds it: two tracks of
// 8, each sector behind its own header, in the order 3 1 8 5 2 7 4 6.
std::vector<unsigned char> d88_of(const std::vector<unsigned char>& disk) {
  const unsigned order[] = {3, 1, 8, 5, 2, 7, 4, 6};
  std::vector<unsigned char> image(0x2B0, 0);
  for (unsigned track = 0; track < 2; ++track) {
    put32(image, 0x20 + 4 * track, static_cast<std::uint32_t>(image.size()));
    for (unsigned r : order) {
      std::vector<unsigned char> head(16, 0);
      head[0] = 0;
      head[1] = static_cast<unsigned char>(track);
      head[2] = static_cast<unsigned char>(r);
      head[3] = 3;
      put16(head, 4, 8);
      put16(head, 0x0E, 1024);
      image.insert(image.end(), head.begin(), head.end());
      auto from = disk.begin() + static_cast<long>((track * 8 + r - 1) * 1024);
      image.insert(image.end(), from, from + 1024);
    }
  }
  put32(image, 0x1C, static_cast<std::uint32_t>(image.size()));
  return image;
}

TEST(disk_image,
     a_d88_floppy_reads_as_its_disk_and_is_patched_where_its_sectors_lie) {
  volume_maker v(1024, 16, 1, 12);
  v.file(v.root(), "VQ      EXE", 0x20, {3, 2}, program());
  std::vector<unsigned char> bytes = d88_of(v.image);
  const std::vector<unsigned char> before = bytes;
  memory_image file(bytes);
  auto disk = d88_disk::open(file, static_cast<std::int64_t>(bytes.size()));
  ASSERT_TRUE(disk);
  ASSERT_EQ(disk->size(), 16 * 1024);
  std::vector<unsigned char> linear(16 * 1024);
  EXPECT_EQ(disk->read_at(linear.data(), linear.size(), 0), 16 * 1024);
  EXPECT_EQ(linear, v.image);
  auto volume = read_fat_volume(*disk, disk->size(), 0);
  ASSERT_TRUE(volume);
  fat_file f = (*files(find_files(*disk, *volume, "VQ.EXE")))[0];
  fat_file_source vq(*disk, *volume, *file_chain(*disk, *volume, f), f.size);
  held_target held(vq);
  file_colours palette;
  ASSERT_EQ(patch_target(held.t, palette).kind, message::rewritten);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    changed += bytes[i] != before[i];
  // The colours were 0 to 15 in turn: 45 of the 48 bytes were not 0.
  EXPECT_EQ(changed, 45u);
  // A size field other than the file's is no D88.
  put32(bytes, 0x1C, static_cast<std::uint32_t>(bytes.size()) + 1);
  EXPECT_FALSE(d88_disk::open(file, static_cast<std::int64_t>(bytes.size())));
}

// The image's bytes, but every write reported done and none kept, as a
// medium that loses what it is given.
class forgetful final : public byte_source {
 public:
  explicit forgetful(byte_source& image) : image_(image) {}
  long read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    return image_.read_at(buffer, size, offset);
  }
  bool write_at(const void*, std::size_t, std::int64_t) override {
    return true;
  }

 private:
  byte_source& image_;
};

TEST(image_target, a_write_that_does_not_read_back_is_a_failure) {
  std::vector<unsigned char> bytes = pc98_hdi();
  const std::vector<unsigned char> before = bytes;
  memory_image image(bytes);
  forgetful lost(image);
  image_target target(lost, static_cast<std::int64_t>(bytes.size()));
  ASSERT_EQ(target.find("", text_encoding::shift_jis), image_search::found);
  EXPECT_EQ(target.paths(), std::vector<std::string>{"/VQ.EXE"});
  held_target held(target.bytes());
  EXPECT_EQ(patch_target(held.t, file_colours{}).kind, message::write_failed);
  EXPECT_EQ(bytes, before);
}

TEST(image_target, volumes_are_numbered_where_there_are_several) {
  std::vector<unsigned char> bytes = pc98_hdi();
  // A second entry for the same volume: two volumes, each with a VQ.EXE.
  std::copy_n(&bytes[4096 + 512], 32, &bytes[4096 + 512 + 32]);
  memory_image image(bytes);
  const auto size = static_cast<std::int64_t>(bytes.size());
  image_target all(image, size);
  EXPECT_EQ(all.find("", text_encoding::shift_jis), image_search::several);
  EXPECT_EQ(all.paths(), (std::vector<std::string>{"1:/VQ.EXE", "2:/VQ.EXE"}));
  EXPECT_EQ(all.take(1), image_search::found);
  EXPECT_EQ(all.paths(), std::vector<std::string>{"2:/VQ.EXE"});
  image_target unnumbered(image, size);
  EXPECT_EQ(unnumbered.find("/vq.exe", text_encoding::shift_jis),
            image_search::several);
  image_target second(image, size);
  EXPECT_EQ(second.find("2:/vq.exe", text_encoding::shift_jis),
            image_search::found);
  EXPECT_EQ(second.paths(), std::vector<std::string>{"2:/VQ.EXE"});
  image_target third(image, size);
  EXPECT_EQ(third.find("3:/VQ.EXE", text_encoding::shift_jis),
            image_search::not_found);
}

TEST(image_target, a_floppy_without_a_bpb_is_read_as_dos_formats_it) {
  // A raw 2HD floppy as DOS formats one, its boot sector's BPB gone.
  volume_maker v(1024, 1232, 2, 12, 0, 192);
  v.file(v.root(), "VQ      EXE", 0x20, {7, 4}, program());
  std::fill(v.image.begin() + 0x0B, v.image.begin() + 0x20, 0);
  memory_image image(v.image);
  const auto size = static_cast<std::int64_t>(v.image.size());
  image_target target(image, size);
  ASSERT_EQ(target.find("", text_encoding::shift_jis), image_search::found);
  file_colours read;
  held_target held(target.bytes());
  ASSERT_FALSE(read_block_colours(held.t, read));
  EXPECT_EQ(read.bytes[0], 1);  // the block's second byte, its first red
  // Its FAT must begin as that format's does, its media byte then FF FF: a
  // disk of its size whose FAT begins otherwise is no volume of it.
  const std::vector<unsigned char> formatted = v.image;
  struct first_entries {
    std::uint32_t cluster, value;
    const char* bytes;
  };
  for (const first_entries& e : {first_entries{0, 0xFF0, "F0 FF FF"},
                                 first_entries{1, 0xFF0, "FE 0F FF"},
                                 first_entries{1, 0x0FF, "FE FF 0F"}}) {
    v.image = formatted;
    v.set(e.cluster, e.value);
    image_target other(image, size);
    EXPECT_EQ(other.find("", text_encoding::shift_jis), image_search::no_volume)
        << e.bytes;
  }
}

// A DOS program is refused as a disk, even where its bytes would read as
// one: a boot record's signature at 510, or the size of a floppy.
TEST(disk_image, a_dos_program_is_never_taken_for_a_disk) {
  std::vector<unsigned char> signed_record(4096, 0);
  signed_record[0x1FE] = 0x55;
  signed_record[0x1FF] = 0xAA;
  std::vector<unsigned char> floppy_sized(1228800, 0);
  for (std::vector<unsigned char>* bytes : {&signed_record, &floppy_sized}) {
    memory_image image(*bytes);
    const auto size = static_cast<std::int64_t>(bytes->size());
    EXPECT_TRUE(read_disk_layout(image, size));
    for (const char* head : {"MZ", "ZM"}) {
      std::memcpy(bytes->data(), head, 2);
      EXPECT_FALSE(read_disk_layout(image, size)) << head << size;
      image_target target(image, size);
      EXPECT_EQ(target.find("", text_encoding::shift_jis),
                image_search::not_an_image)
          << head << size;
    }
  }
}

}  // namespace
