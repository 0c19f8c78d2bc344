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
#include "image/disk_container.h"
#include "image/fat_volume.h"
#include "image/floppy_image.h"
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

// A FAT12, FAT16 or FAT32 volume, `offset` bytes into an image: one
// sector a cluster, two FATs, a root folder of 64 entries unless told (on
// FAT32 cluster 2, its FATs mirrored unless told).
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
        root_entries(bits == 32 ? 0 : root_entries),
        image(offset + static_cast<std::size_t>(total) * sector, 0xF6) {
    std::fill(image.begin() + static_cast<long>(offset),
              image.begin() + static_cast<long>(data()), 0);
    auto b = [&](std::size_t at) { return offset + at; };
    image[b(0)] = 0xEB;
    image[b(2)] = 0x90;
    put16(image, b(0x0B), sector);
    image[b(0x0D)] = 1;
    put16(image, b(0x0E), 1);
    image[b(0x10)] = 2;
    put16(image, b(0x11), this->root_entries);
    image[b(0x15)] = 0xFE;
    if (total > 0xFFFF)
      put32(image, b(0x20), total);
    else
      put16(image, b(0x13), total);
    if (bits == 32) {
      put32(image, b(0x24), fat_sectors);
      put32(image, b(0x2C), 2);
    } else {
      put16(image, b(0x16), fat_sectors);
    }
    set(0, 0xFFFFFFFE & end());
    set(1, end());
    if (bits == 32) {
      set(2, end());
      std::fill_n(image.begin() + static_cast<long>(root()), sector, 0);
    }
  }
  std::size_t fat(unsigned copy) const {
    return offset + static_cast<std::size_t>(sector) * (1 + copy * fat_sectors);
  }
  // The root folder fills whole sectors.
  std::size_t data() const {
    return fat(2) + (root_entries * 32 + sector - 1) / sector * sector;
  }
  std::uint32_t clusters() const {
    return static_cast<std::uint32_t>((image.size() - data()) / sector);
  }
  // The media byte, in the BPB and in the FAT's first entry.
  void media(unsigned char m) {
    image[offset + 0x15] = m;
    set(0, (0xFFFFFF00 | m) & end());
  }
  std::size_t root() const { return bits == 32 ? cluster(2) : fat(2); }
  std::size_t cluster(std::uint32_t c) const {
    return data() + (c - 2) * sector;
  }
  // FAT32's flags: with 0x80, only the FAT of the low bits is in use.
  void flags(unsigned f) { put16(image, offset + 0x28, f); }
  void set(std::uint32_t c, std::uint32_t next) {
    for (unsigned copy = 0; copy < 2; ++copy)
      set_in(copy, c, next);
  }
  void set_in(unsigned copy, std::uint32_t c, std::uint32_t next) {
    const std::size_t at = fat(copy);
    if (bits == 32) {
      put32(image, at + 4 * c, next);
    } else if (bits == 16) {
      put16(image, at + 2 * c, next);
    } else {
      std::size_t e = at + c * 3 / 2;
      unsigned v = image[e] | image[e + 1] << 8;
      v = c & 1 ? (v & 0x000F) | (next << 4) : (v & 0xF000) | (next & 0xFFF);
      put16(image, e, v);
    }
  }
  std::uint32_t end() const {
    return bits == 32 ? 0x0FFFFFFF : bits == 16 ? 0xFFFF : 0xFFF;
  }
  // The chain `clusters` holding `content`; the entry `name` (11 bytes)
  // at `entry`.
  void entry(std::size_t at, const char* name, unsigned attributes,
             std::uint32_t first, std::size_t size) {
    std::memcpy(&image[at], name, 11);
    image[at + 11] = static_cast<unsigned char>(attributes);
    put16(image, at + 20, first >> 16);
    put16(image, at + 26, first & 0xFFFF);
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

// A 2HD floppy's volume (1,024-byte sectors), `offset` bytes into an
// image, VQ.EXE in GAME/ in clusters 9 then 5, a deleted VQ.EXE in the
// root.
volume_maker floppy(std::size_t offset = 512) {
  volume_maker v(1024, 1232, 2, 12, offset);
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

// VQ.EXE's chain is 9 then 5; links changed in it, the volume's clusters
// numbered 2 to clusters + 1.
TEST(fat_volume, damaged_chains_are_refused) {
  const std::uint32_t last = floppy().clusters() + 1;
  struct link {
    const char* what;
    std::uint32_t cluster, next;
    bool refused;
  };
  for (const link& l :
       {link{"a loop", 5, 9, true}, link{"leaving the volume", 5, 4000, true},
        link{"ending short of the size", 9, 0xFFF, true},
        link{"to cluster 1", 9, 1, true},
        link{"to the volume's last cluster", 9, last, false},
        link{"to the cluster past it", 9, last + 1, true}}) {
    volume_maker v = floppy();
    v.set(l.cluster, l.next);
    // A link to another of the FAT's entries than 9's ends the chain there.
    if (l.next != 9 && l.next <= last + 1) v.set(l.next, v.end());
    memory_image image(v.image);
    auto volume =
        read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 512);
    ASSERT_TRUE(volume);
    fat_file f = (*files(find_files(image, *volume, "VQ.EXE")))[0];
    EXPECT_EQ(!file_chain(image, *volume, f), l.refused) << l.what;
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
// A search of every folder goes 32 folders deep and says it left deeper
// ones unread, which is no damage; a path named is followed to its end.
TEST(image_target, searches_32_folders_deep_and_takes_a_path_deeper) {
  for (unsigned levels : {32u, 33u}) {
    volume_maker v(1024, 1232, 2, 12);
    std::size_t at = v.root();
    v.file(at + 32, "GAME       ", 0x10, {9}, "");
    std::string path = "/";
    for (unsigned i = 0; i < levels; ++i) {
      v.file(at, "D          ", 0x10, {10 + i}, "");
      at = v.cluster(10 + i);
      path += "D/";
    }
    v.file(at, "VQ      EXE", 0x20, {100}, "vq");
    v.file(v.cluster(9), "VQ      EXE", 0x20, {101}, "vq");
    memory_image image(v.image);
    const auto size = static_cast<std::int64_t>(v.image.size());
    SCOPED_TRACE(levels);
    image_target everywhere(image, size);
    EXPECT_EQ(everywhere.find("", text_encoding::shift_jis),
              levels == 32 ? image_search::several : image_search::too_deep);
    image_target along(image, size);
    EXPECT_EQ(along.find(path + "VQ.EXE", text_encoding::shift_jis),
              image_search::found);
    image_target beside(image, size);
    EXPECT_EQ(beside.find("/GAME/VQ.EXE", text_encoding::shift_jis),
              image_search::found);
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

// Volumes of 128-byte sectors of each kind of FAT at the counts of clusters
// that tell one kind from the next, and one whose root folder's entries
// do not fill its last sector: VQ.EXE, in the last cluster and the first
// free one, read back.
TEST(fat_volume, the_clusters_tell_the_kind_and_the_data_follows_the_root) {
  struct layout {
    std::uint32_t clusters;
    int bits;
    unsigned root_entries;
  };
  for (const layout& l :
       {layout{4084, 12, 64}, layout{4085, 16, 64}, layout{65524, 16, 64},
        layout{65525, 32, 0}, layout{100, 12, 6}}) {
    const unsigned sector = 128;
    const unsigned fat_sectors =
        ((l.clusters + 2) * static_cast<unsigned>(l.bits) / 8 + sector) /
        sector;
    const unsigned root_sectors = (l.root_entries * 32 + sector - 1) / sector;
    volume_maker v(sector, 1 + 2 * fat_sectors + root_sectors + l.clusters,
                   fat_sectors, l.bits, 0, l.root_entries);
    ASSERT_EQ(v.clusters(), l.clusters);
    const std::string content = program().substr(0, 200);
    v.file(v.root(), "VQ      EXE", 0x20, {l.clusters + 1, 3}, content);
    memory_image image(v.image);
    auto volume =
        read_fat_volume(image, static_cast<std::int64_t>(v.image.size()), 0);
    ASSERT_TRUE(volume) << l.clusters;
    EXPECT_EQ(volume->fat_bits, l.bits) << l.clusters;
    auto found = files(find_files(image, *volume, "VQ.EXE"));
    ASSERT_TRUE(found && found->size() == 1) << l.clusters;
    auto chain = file_chain(image, *volume, (*found)[0]);
    ASSERT_TRUE(chain) << l.clusters;
    fat_file_source file(image, *volume, *chain, (*found)[0].size);
    std::string back(content.size(), '\0');
    EXPECT_EQ(file.read_at(&back[0], back.size(), 0), 200) << l.clusters;
    EXPECT_EQ(back, content) << l.clusters;
  }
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
  auto offsets = find_volumes(image, *disk).offsets;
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
  EXPECT_EQ(find_volumes(raw, *disk).offsets, std::vector<std::int64_t>{0});
  // One byte more is no floppy known by its size, but its boot sector
  // still says where its volume lies; without the jump before the BPB, it
  // is no image.
  floppy.image.push_back(0);
  memory_image longer(floppy.image);
  const auto longer_size = static_cast<std::int64_t>(floppy.image.size());
  disk = read_disk_layout(longer, longer_size);
  ASSERT_TRUE(disk);
  EXPECT_EQ(find_volumes(longer, *disk).offsets, std::vector<std::int64_t>{0});
  floppy.image[0] = 0;
  EXPECT_FALSE(read_disk_layout(longer, longer_size));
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
  auto offsets = find_volumes(image, *disk).offsets;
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
      find_volumes(t, *disk).offsets,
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
  EXPECT_EQ(find_volumes(image, *disk).offsets,
            std::vector<std::int64_t>{63 * 512});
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
  auto disk = floppy_image::open(file, static_cast<std::int64_t>(bytes.size()));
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
  EXPECT_FALSE(
      floppy_image::open(file, static_cast<std::int64_t>(bytes.size())));
}

// The floppies told by their size, as DOS (and mkfs.fat) formats each: one
// reserved sector, two FATs, a cluster a sector.
struct dos_floppy {
  const char* what;
  unsigned sector;
  std::uint32_t total;
  unsigned root_entries, fat_sectors;
  unsigned char media;
};
constexpr dos_floppy dos_floppies[] = {{"2HD", 1024, 1232, 192, 2, 0xFE},
                                       {"2HC", 512, 2400, 224, 7, 0xF9},
                                       {"1.44 MB", 512, 2880, 224, 9, 0xF0}};

// One of them, VQ.EXE in its root in clusters 7 and 4, and 5 and 6 where
// they are of 512 bytes.
volume_maker formatted(const dos_floppy& f) {
  volume_maker v(f.sector, f.total, f.fat_sectors, 12, 0, f.root_entries);
  v.media(f.media);
  std::vector<std::uint32_t> chain{7, 4, 5, 6};
  chain.resize((program().size() + f.sector - 1) / f.sector);
  v.file(v.root(), "VQ      EXE", 0x20, chain, program());
  return v;
}

// The sectors a FAT12 of `total` sectors of `sector` bytes fills at most.
unsigned fat12_sectors(unsigned sector, std::uint32_t total) {
  return ((total + 2) * 3 / 2 + sector - 1) / sector;
}

// The containers that keep a floppy or a disk in pieces (floppy_image,
// vhd_disk), each made here from a 2HD floppy as DOS formats one, VQ.EXE
// in its root in two clusters, its palette block across the first's end:
// the disk read back as it was, the colours written where the container
// keeps them, and a palette block in a place the container does not keep
// refused with nothing written.

// Clusters 9 and 10 are sectors 3 and 4 of track 2 (disk bytes 18432 and
// 19456); cluster 16 is sector 2 of track 3.
volume_maker two_hd(std::uint32_t first, std::uint32_t second) {
  volume_maker v(1024, 1232, 2, 12, 0, 192);
  v.file(v.root(), "VQ      EXE", 0x20, {first, second}, program());
  return v;
}
constexpr std::size_t track = 8 * 1024;

void put_be32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] =
        static_cast<unsigned char>(v >> (24 - 8 * i));
}
void put_be64(std::vector<unsigned char>& b, std::size_t at, std::uint64_t v) {
  put_be32(b, at, static_cast<std::uint32_t>(v >> 32));
  put_be32(b, at + 4, static_cast<std::uint32_t>(v));
}
// The complement of the bytes' sum, its own 4 at `field` counted as 0.
void put_vhd_checksum(std::vector<unsigned char>& b, std::size_t from,
                      std::size_t size, std::size_t field) {
  put_be32(b, from + field, 0);
  std::uint32_t sum = 0;
  for (std::size_t i = from; i < from + size; ++i)
    sum += b[i];
  put_be32(b, from + field, ~sum);
}
// A VHD footer of `type` (2 fixed, 3 dynamic, 4 differencing).
std::vector<unsigned char> vhd_footer(std::uint64_t disk, std::uint32_t type) {
  std::vector<unsigned char> f(512, 0);
  std::memcpy(f.data(), "conectix", 8);
  put_be32(f, 0x0C, 0x00010000);
  put_be64(f, 0x10, type == 2 ? ~std::uint64_t{0} : 512);
  put_be64(f, 0x28, disk);
  put_be64(f, 0x30, disk);
  put_be32(f, 0x3C, type);
  put_vhd_checksum(f, 0, 512, 0x40);
  return f;
}
// `disk` as a dynamic VHD of 1,024-byte blocks (two sectors), those
// holding anything but zeros stored last block first, each behind a
// bitmap marking both written.
std::vector<unsigned char> dynamic_vhd(const std::vector<unsigned char>& disk) {
  const std::size_t block = 1024, blocks = (disk.size() + block - 1) / block;
  std::vector<unsigned char> v = vhd_footer(disk.size(), 3);
  v.resize(1536 + (blocks * 4 + 511) / 512 * 512, 0xFF);
  std::fill_n(v.begin() + 512, 1024, 0);
  std::memcpy(&v[512], "cxsparse", 8);
  put_be64(v, 512 + 0x08, ~std::uint64_t{0});
  put_be64(v, 512 + 0x10, 1536);
  put_be32(v, 512 + 0x18, 0x00010000);
  put_be32(v, 512 + 0x1C, static_cast<std::uint32_t>(blocks));
  put_be32(v, 512 + 0x20, block);
  put_vhd_checksum(v, 512, 1024, 0x24);
  for (std::size_t b = blocks; b-- > 0;) {
    auto from = disk.begin() + static_cast<long>(b * block);
    auto to = disk.begin() +
              static_cast<long>(std::min(disk.size(), (b + 1) * block));
    if (std::all_of(from, to, [](unsigned char c) { return c == 0; })) continue;
    put_be32(v, 1536 + 4 * b, static_cast<std::uint32_t>(v.size() / 512));
    std::vector<unsigned char> bitmap(512, 0);
    bitmap[0] = 0xC0;
    v.insert(v.end(), bitmap.begin(), bitmap.end());
    v.insert(v.end(), from, to);
    v.resize(v.size() + block - static_cast<std::size_t>(to - from), 0);
  }
  std::vector<unsigned char> f = vhd_footer(disk.size(), 3);
  v.insert(v.end(), f.begin(), f.end());
  return v;
}
// Where a dynamic_vhd keeps disk block `b`'s bitmap.
std::size_t vhd_bitmap(const std::vector<unsigned char>& v, std::size_t b) {
  const std::size_t at = 1536 + 4 * b;
  return (std::size_t{v[at]} << 24 | std::size_t{v[at + 1]} << 16 |
          std::size_t{v[at + 2]} << 8 | v[at + 3]) *
         512;
}

// A DIM of the 2HD `disk` (0 for its media byte), or of another format's
// tracks of `track_size` bytes, its tracks stored but `missing`.
std::vector<unsigned char> dim_of(const std::vector<unsigned char>& disk,
                                  std::size_t missing, unsigned char media = 0,
                                  std::size_t track_size = track) {
  std::vector<unsigned char> image(256, 0);
  image[0] = media;
  std::memcpy(&image[0xAB], "DIFC HEADER  ", 13);
  for (std::size_t t = 0; t < disk.size() / track_size; ++t) {
    if (t == missing) continue;
    image[1 + t] = 1;
    auto from = disk.begin() + static_cast<long>(t * track_size);
    image.insert(image.end(), from, from + static_cast<long>(track_size));
  }
  return image;
}
// A DCP of it (media 01 for a 2HD), every track stored, as its last header
// byte says, or its flags.
std::vector<unsigned char> dcp_of(const std::vector<unsigned char>& disk,
                                  bool all_flag, unsigned char media = 1,
                                  std::size_t track_size = track) {
  std::vector<unsigned char> image(0xA2, 0);
  image[0] = media;
  for (std::size_t t = 0; t < disk.size() / track_size; ++t)
    image[1 + t] = all_flag ? 0 : 1;
  image[0xA1] = all_flag ? 1 : 0;
  image.insert(image.end(), disk.begin(), disk.end());
  return image;
}

// An NFD of the 2HD `disk`, each track's sectors listed (and their data
// stored) in the order 3 1 8 5 2 7 4 6: r0's table, or r1's track headers,
// where sector `copied` (the disk's sector) has one more copy of its data,
// alike or not.
const unsigned nfd_order[] = {3, 1, 8, 5, 2, 7, 4, 6};
// The entry `e` of track `t`'s `i`th sector: its id C H R N and, at
// `density`, a 2HD's mode. The disk's sector it is.
std::size_t nfd_entry(unsigned char* e, std::size_t t, std::size_t i,
                      std::size_t density) {
  e[0] = static_cast<unsigned char>(t / 2);
  e[1] = static_cast<unsigned char>(t % 2);
  e[2] = static_cast<unsigned char>(nfd_order[i]);
  e[3] = 3;
  e[4] = 1;
  e[density] = 0x90;
  return t * 8 + nfd_order[i] - 1;
}
std::vector<unsigned char> nfd_r0(const std::vector<unsigned char>& disk) {
  std::vector<unsigned char> image(68112, 0);
  std::memcpy(image.data(), "T98FDDIMAGE.R0", 15);
  put32(image, 0x110, 68112);
  image[0x115] = 2;
  for (std::size_t t = 0; t < 163; ++t)
    for (std::size_t i = 0; i < 26; ++i)
      image[0x120 + (t * 26 + i) * 16] = 0xFF;
  for (std::size_t t = 0; t < disk.size() / track; ++t)
    for (std::size_t i = 0; i < 8; ++i) {
      const std::size_t sector =
          nfd_entry(&image[0x120 + (t * 26 + i) * 16], t, i, 10);
      auto from = disk.begin() + static_cast<long>(sector * 1024);
      image.insert(image.end(), from, from + 1024);
    }
  return image;
}
enum class copy { none, alike, differs };
std::vector<unsigned char> nfd_r1(const std::vector<unsigned char>& disk,
                                  std::size_t copied, copy kind) {
  const std::size_t tracks = disk.size() / track;
  const std::size_t header = 0x3C0 + tracks * (16 + 8 * 16);
  std::vector<unsigned char> image(header, 0);
  std::memcpy(image.data(), "T98FDDIMAGE.R1", 15);
  put32(image, 0x110, static_cast<std::uint32_t>(header));
  image[0x115] = 2;
  for (std::size_t t = 0; t < tracks; ++t) {
    const std::size_t head = 0x3C0 + t * (16 + 8 * 16);
    put32(image, 0x120 + 4 * t, static_cast<std::uint32_t>(head));
    put16(image, head, 8);
    for (std::size_t i = 0; i < 8; ++i) {
      const std::size_t sector =
          nfd_entry(&image[head + 16 + i * 16], t, i, 11);
      auto from = disk.begin() + static_cast<long>(sector * 1024);
      image.insert(image.end(), from, from + 1024);
      if (sector == copied && kind != copy::none) {
        image[head + 16 + i * 16 + 10] = 1;
        image.insert(image.end(), from, from + 1024);
        if (kind == copy::differs) image.back() ^= 1;
      }
    }
  }
  return image;
}

// The disk that `bytes` holds, read whole, as rid-image opens it.
std::vector<unsigned char> disk_of(std::vector<unsigned char>& bytes) {
  memory_image image(bytes);
  disk_container disk;
  if (disk.open(image, image.size()) != disk_container::found::disk) return {};
  std::vector<unsigned char> out(static_cast<std::size_t>(disk.size()));
  if (disk.bytes().read_at(out.data(), out.size(), 0) !=
      static_cast<long>(out.size()))
    return {};
  return out;
}

// rid-image's install of colours 0 into the VQ.EXE in `bytes`: its outcome,
// how many of the image's bytes it changed and how many it wrote.
struct installed {
  image_search found;
  message kind;
  std::size_t changed, written;
};
installed install(std::vector<unsigned char>& bytes) {
  const std::vector<unsigned char> before = bytes;
  memory_image image(bytes);
  image_target target(image, image.size());
  installed out{target.find("", text_encoding::shift_jis), message::usage, 0,
                0};
  if (out.found != image_search::found) return out;
  held_target held(target.bytes());
  out.kind = patch_target(held.t, file_colours{}).kind;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out.changed += bytes[i] != before[i];
  out.written = image.written;
  return out;
}

// The colours were 0 to 15 in turn: 45 of the 48 bytes were not 0, 7 of
// them in the block's first 8 bytes.
constexpr std::size_t block_changes = 45, first_eight = 7;

TEST(containers,
     each_reads_as_its_disk_and_takes_the_colours_where_it_keeps_them) {
  const volume_maker v = two_hd(9, 10);
  struct container {
    const char* what;
    std::vector<unsigned char> bytes;
    std::size_t changes;
  };
  std::vector<unsigned char> fixed = v.image;
  const std::vector<unsigned char> footer = vhd_footer(v.image.size(), 2);
  fixed.insert(fixed.end(), footer.begin(), footer.end());
  for (container& c : std::vector<container>{
           {"raw", v.image, block_changes},
           {"fixed VHD", fixed, block_changes},
           // The block lies across two VHD blocks, stored the other way.
           {"dynamic VHD", dynamic_vhd(v.image), block_changes},
           {"DIM, a track not stored", dim_of(v.image, 100), block_changes},
           {"DCP", dcp_of(v.image, false), block_changes},
           {"DCP, every track stored", dcp_of(v.image, true), block_changes},
           {"NFD r0", nfd_r0(v.image), block_changes},
           {"NFD r1", nfd_r1(v.image, 0, copy::none), block_changes},
           // Sector 19, the block's last 40 bytes, kept twice: both written.
           {"NFD r1, a sector copied", nfd_r1(v.image, 19, copy::alike),
            block_changes + block_changes - first_eight}}) {
    std::vector<unsigned char> disk = v.image;
    if (c.what == std::string("DIM, a track not stored"))
      std::fill_n(disk.begin() + 100 * track, track, 0);
    EXPECT_EQ(disk_of(c.bytes), disk) << c.what;
    const installed done = install(c.bytes);
    ASSERT_EQ(done.found, image_search::found) << c.what;
    EXPECT_EQ(done.kind, message::rewritten) << c.what;
    EXPECT_EQ(done.changed, c.changes) << c.what;
  }
}

// Every format a DIM or a DCP names by its media byte, and each floppy told
// by its size alone, raw: a disk of its tracks, VQ.EXE in its root.
TEST(containers, each_floppy_format_reads_as_its_disk_and_takes_the_colours) {
  struct track_format {
    const char* what;
    unsigned char media;
    unsigned sector, sectors, cylinders;
  };
  const track_format dim_formats[] = {{"DIM 2HD", 0x00, 1024, 8, 77},
                                      {"DIM 2HS", 0x01, 1024, 9, 80},
                                      {"DIM 2HC", 0x02, 512, 15, 80},
                                      {"DIM 2HDE", 0x03, 1024, 9, 80},
                                      {"DIM 2HQ", 0x09, 512, 18, 80}};
  const track_format dcp_formats[] = {
      {"DCP 2HD", 0x01, 1024, 8, 77},   {"DCP 2HC", 0x02, 512, 15, 80},
      {"DCP 2HQ", 0x03, 512, 18, 80},   {"DCP 640 KB", 0x04, 512, 8, 80},
      {"DCP 720 KB", 0x05, 512, 9, 80}, {"DCP 2HD of 9", 0x08, 1024, 9, 80}};
  struct container {
    std::string what;
    std::vector<unsigned char> disk, bytes;
  };
  std::vector<container> all;
  for (const track_format& f : dim_formats) {
    const std::uint32_t total = f.sectors * 2 * f.cylinders;
    const dos_floppy d{
        f.what, f.sector, total, 192, fat12_sectors(f.sector, total), 0xFE};
    const volume_maker v = formatted(d);
    all.push_back({f.what, v.image,
                   dim_of(v.image, ~std::size_t{0}, f.media,
                          std::size_t{f.sector} * f.sectors)});
  }
  for (const track_format& f : dcp_formats) {
    const std::uint32_t total = f.sectors * 2 * f.cylinders;
    const dos_floppy d{
        f.what, f.sector, total, 192, fat12_sectors(f.sector, total), 0xFE};
    const volume_maker v = formatted(d);
    for (bool all_flag : {false, true})
      all.push_back({std::string(f.what) + (all_flag ? ", flag" : ""), v.image,
                     dcp_of(v.image, all_flag, f.media,
                            std::size_t{f.sector} * f.sectors)});
  }
  for (const dos_floppy& f : dos_floppies) {
    const volume_maker v = formatted(f);
    all.push_back({std::string("raw ") + f.what, v.image, v.image});
  }
  for (container& c : all) {
    EXPECT_EQ(disk_of(c.bytes), c.disk) << c.what;
    const installed done = install(c.bytes);
    ASSERT_EQ(done.found, image_search::found) << c.what;
    EXPECT_EQ(done.kind, message::rewritten) << c.what;
    EXPECT_EQ(done.changed, block_changes) << c.what;
  }
}

TEST(containers, a_block_where_the_container_keeps_nothing_is_never_written) {
  struct container {
    const char* what;
    std::vector<unsigned char> bytes;
    std::size_t written;
  };
  // The block's last 40 bytes: VHD sector 38, the first of disk block 19
  // (cluster 10); DIM track 3 (cluster 16); NFD sector 19 (cluster 10).
  std::vector<unsigned char> unwritten = dynamic_vhd(two_hd(9, 10).image);
  unwritten[vhd_bitmap(unwritten, 19)] = 0x40;
  std::vector<unsigned char> unstored = dynamic_vhd(two_hd(9, 10).image);
  put_be32(unstored, 1536 + 4 * 19, 0xFFFFFFFF);
  for (container& c : std::vector<container>{
           // One write, not even the block's first 8 bytes written,
           // which have a place.
           {"VHD sector never written", unwritten, 0},
           {"VHD block never stored", unstored, 0},
           {"NFD r1 sector whose copies differ",
            nfd_r1(two_hd(9, 10).image, 19, copy::differs), 0},
           // A write to each cluster: the first 8 bytes, then the old
           // ones put back.
           {"DIM track not stored", dim_of(two_hd(9, 16).image, 3), 16}}) {
    const installed done = install(c.bytes);
    ASSERT_EQ(done.found, image_search::found) << c.what;
    EXPECT_EQ(done.kind, message::write_failed) << c.what;
    EXPECT_EQ(done.changed, 0u) << c.what;
    EXPECT_EQ(done.written, c.written) << c.what;
  }
  // What is not kept reads as zeros: the sector's other bytes too.
  std::vector<unsigned char> disk = two_hd(9, 10).image;
  std::fill_n(disk.begin() + 38 * 512, 512, 0);
  EXPECT_EQ(disk_of(unwritten), disk);
}

TEST(containers, a_vhd_is_told_by_its_footer_and_a_differencing_one_refused) {
  const volume_maker v = two_hd(9, 10);
  std::vector<unsigned char> dynamic = dynamic_vhd(v.image);
  const std::size_t end = dynamic.size() - 512;
  struct damage {
    const char* what;
    std::size_t at;
    unsigned char value;
    image_search found;
  };
  for (const damage& d :
       {damage{"its checksum", end + 0x43, 0, image_search::not_an_image},
        damage{"its version", end + 0x0C, 2, image_search::not_an_image},
        damage{"the header's checksum", 512 + 0x27, 0,
               image_search::not_an_image},
        damage{"a block past the file", 1536 + 4 * 3, 0x7F,
               image_search::not_an_image}}) {
    std::vector<unsigned char> bytes = dynamic;
    bytes[d.at] = d.value;
    const std::vector<unsigned char> damaged = bytes;
    EXPECT_EQ(install(bytes).found, d.found) << d.what;
    EXPECT_EQ(bytes, damaged) << d.what;
  }
  // A differencing VHD, its checksum as its type makes it.
  std::vector<unsigned char> differencing = dynamic;
  put_be32(differencing, end + 0x3C, 4);
  put_vhd_checksum(differencing, end, 512, 0x40);
  const std::vector<unsigned char> before = differencing;
  EXPECT_EQ(install(differencing).found, image_search::differencing);
  EXPECT_EQ(differencing, before);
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
  for (const dos_floppy& f : dos_floppies) {
    // Its boot sector's BPB gone.
    volume_maker v = formatted(f);
    std::fill(v.image.begin() + 0x0B, v.image.begin() + 0x20, 0);
    memory_image image(v.image);
    image_target target(image, static_cast<std::int64_t>(v.image.size()));
    ASSERT_EQ(target.find("", text_encoding::shift_jis), image_search::found)
        << f.what;
    file_colours read;
    held_target held(target.bytes());
    ASSERT_FALSE(read_block_colours(held.t, read)) << f.what;
    EXPECT_EQ(read.bytes[0], 1) << f.what;  // the block's second byte
  }
  volume_maker v = formatted(dos_floppies[0]);
  std::fill(v.image.begin() + 0x0B, v.image.begin() + 0x20, 0);
  memory_image image(v.image);
  const auto size = static_cast<std::int64_t>(v.image.size());
  // Its FAT must begin as that format's does, its media byte then FF FF: a
  // disk of its size whose FAT begins otherwise is no volume of it.
  const std::vector<unsigned char> as_formatted = v.image;
  struct first_entries {
    std::uint32_t cluster, value;
    const char* bytes;
  };
  for (const first_entries& e : {first_entries{0, 0xFF0, "F0 FF FF"},
                                 first_entries{1, 0xFF0, "FE 0F FF"},
                                 first_entries{1, 0x0FF, "FE FF 0F"}}) {
    v.image = as_formatted;
    v.set(e.cluster, e.value);
    image_target other(image, size);
    EXPECT_EQ(other.find("", text_encoding::shift_jis), image_search::no_volume)
        << e.bytes;
  }
}

// VQ.EXE's bytes, as the target found gives them.
std::string read_found(image_target& found) {
  std::string back;
  char block[4096];
  for (long got;
       (got = found.bytes().read_at(
            block, sizeof block, static_cast<std::int64_t>(back.size()))) > 0;)
    back.append(block, static_cast<std::size_t>(got));
  return back;
}

// An IBM PC disk of 512-byte sectors as FDISK lays out one with drives
// past C: a primary partition (sector 1), a hidden one DOS gives no letter
// (300), and an extended partition (600) whose chain of three extended
// boot records (600, 900, 1100) holds a logical drive (601), one of
// another system, and a second (1101). Each FAT volume holds a VQ.EXE of
// its own bytes.
struct logical_disk {
  static constexpr std::size_t extended = 600, records[] = {600, 900, 1100};
  std::vector<unsigned char> bytes = std::vector<unsigned char>(1400 * 512);

  logical_disk() {
    partition(0, 0, 0x06, 1);
    partition(0, 1, 0x16, 300);
    partition(0, 2, 0x0F, extended);
    partition(records[0], 0, 0x01, 1);
    partition(records[0], 1, 0x05, records[1] - extended);
    partition(records[1], 0, 0x83, 1);
    partition(records[1], 1, 0x05, records[2] - extended);
    partition(records[2], 0, 0x01, 1);
    for (std::size_t at : {std::size_t{1}, std::size_t{300}, std::size_t{601},
                           std::size_t{1101}}) {
      volume_maker v(512, 200, 1, 12);
      v.file(v.root(), "VQ      EXE", 0x20, {2},
             "VQ.EXE of sector " + std::to_string(at));
      std::copy(v.image.begin(), v.image.end(), bytes.begin() + at * 512);
    }
  }
  // The entry `i` of the record at `sector`: `type`, from `first`.
  void partition(std::size_t sector, std::size_t i, unsigned char type,
                 std::uint32_t first) {
    const std::size_t e = sector * 512 + 0x1BE + 16 * i;
    bytes[e + 4] = type;
    put32(bytes, e + 8, first);
    put32(bytes, e + 12, 200);
    bytes[sector * 512 + 0x1FE] = 0x55;
    bytes[sector * 512 + 0x1FF] = 0xAA;
  }
};

TEST(disk_image, logical_drives_follow_the_primary_partitions_in_chain_order) {
  logical_disk disk;
  memory_image image(disk.bytes);
  const auto size = static_cast<std::int64_t>(disk.bytes.size());
  auto layout = read_disk_layout(image, size);
  ASSERT_TRUE(layout);
  EXPECT_EQ(find_volumes(image, *layout).offsets,
            (std::vector<std::int64_t>{512, 601 * 512, 1101 * 512}));
  image_target all(image, size);
  EXPECT_EQ(all.find("", text_encoding::shift_jis), image_search::several);
  EXPECT_EQ(all.paths(),
            (std::vector<std::string>{"1:/VQ.EXE", "2:/VQ.EXE", "3:/VQ.EXE"}));
  // 3: is the drive DOS letters E:, the second logical one.
  image_target third(image, size);
  ASSERT_EQ(third.find("3:/vq.exe", text_encoding::shift_jis),
            image_search::found);
  EXPECT_EQ(read_found(third), "VQ.EXE of sector 1101");
  // A record without its signature ends the chain, undamaged.
  disk.bytes[disk.records[2] * 512 + 0x1FF] = 0;
  const disk_volumes ended = find_volumes(image, *layout);
  EXPECT_EQ(ended.offsets, (std::vector<std::int64_t>{512, 601 * 512}));
  EXPECT_FALSE(ended.damaged);
}

TEST(disk_image,
     a_chain_of_extended_boot_records_that_loops_or_leaves_is_damage) {
  struct damage {
    const char* what;
    std::size_t record;
    std::uint32_t next;  // from the extended partition's start
  };
  for (const damage& d :
       {damage{"back to the first", 2, 0}, damage{"to itself", 1, 300},
        damage{"past the disk's end", 1, 800},
        damage{"far past it", 0, 0xFFFFFFF0}}) {
    logical_disk disk;
    disk.partition(logical_disk::records[d.record], 1, 0x05, d.next);
    const std::vector<unsigned char> before = disk.bytes;
    memory_image image(disk.bytes);
    const auto size = static_cast<std::int64_t>(disk.bytes.size());
    const disk_volumes volumes =
        find_volumes(image, *read_disk_layout(image, size));
    EXPECT_TRUE(volumes.damaged) << d.what;
    EXPECT_TRUE(volumes.offsets.empty()) << d.what;
    disk_container container;
    EXPECT_EQ(container.open(image, size), disk_container::found::damaged)
        << d.what;
    EXPECT_TRUE(container.volume_offsets().empty()) << d.what;
    for (const char* wanted : {"", "1:/VQ.EXE"}) {
      image_target target(image, size);
      EXPECT_EQ(target.find(wanted, text_encoding::shift_jis),
                image_search::damaged)
          << d.what << " " << wanted;
    }
    EXPECT_EQ(disk.bytes, before);
  }
}

// A 720 KB floppy as mkfs.fat formats one, 55 AA at the end of its boot
// sector, is no partitioned disk, nor is it with mtools' entry of itself
// from sector 0, nor without the signature; a partitioned disk whose first
// sector reads as a boot sector too is still one.
TEST(disk_image,
     a_volume_without_a_partition_table_is_told_from_a_partitioned_disk) {
  volume_maker v(512, 1440, 5, 12, 0, 112);
  v.file(v.root(), "VQ      EXE", 0x20, {2}, "floppy");
  v.image[0x1FE] = 0x55;
  v.image[0x1FF] = 0xAA;
  std::vector<unsigned char> mtools = v.image;
  mtools[0x1BE] = 0x80;
  mtools[0x1BE + 4] = 0x01;
  put32(mtools, 0x1BE + 12, 1440);
  std::vector<unsigned char> unsigned_ = v.image;
  unsigned_[0x1FE] = 0;
  std::vector<unsigned char> partitioned(63 * 512 + v.image.size());
  std::copy_n(v.image.begin(), 512, partitioned.begin());
  std::copy(v.image.begin(), v.image.end(), partitioned.begin() + 63 * 512);
  partitioned[0x1BE + 4] = 0x01;
  put32(partitioned, 0x1BE + 8, 63);
  put32(partitioned, 0x1BE + 12, 1440);
  struct disk {
    const char* what;
    std::vector<unsigned char>* bytes;
    std::int64_t volume;
  };
  for (const disk& d :
       {disk{"signed", &v.image, 0}, disk{"mtools' entry", &mtools, 0},
        disk{"unsigned", &unsigned_, 0},
        disk{"partitioned", &partitioned, 63 * 512}}) {
    memory_image image(*d.bytes);
    const auto size = static_cast<std::int64_t>(d.bytes->size());
    auto layout = read_disk_layout(image, size);
    ASSERT_TRUE(layout) << d.what;
    EXPECT_EQ(find_volumes(image, *layout).offsets,
              std::vector<std::int64_t>{d.volume})
        << d.what;
    image_target target(image, size);
    ASSERT_EQ(target.find("", text_encoding::shift_jis), image_search::found)
        << d.what;
    EXPECT_EQ(read_found(target), "floppy") << d.what;
  }
}

// The 8.3 name's checksum, as long names' parts carry it.
unsigned char checksum(const char* short_name) {
  unsigned sum = 0;
  for (int i = 0; i < 11; ++i)
    sum = (((sum & 1) ? 0x80 : 0) + (sum >> 1) +
           static_cast<unsigned char>(short_name[i])) &
          0xFF;
  return static_cast<unsigned char>(sum);
}

// Lays the parts of the long name `name` at `at`, last part first, each
// with `sum`: the 8.3 entry they name comes after them, where the result
// says.
std::size_t long_name(std::vector<unsigned char>& image, std::size_t at,
                      const std::u16string& name, unsigned char sum) {
  const std::size_t parts = (name.size() + 12) / 13;
  static const std::size_t places[] = {1,  3,  5,  7,  9,  14, 16,
                                       18, 20, 22, 24, 28, 30};
  for (std::size_t p = parts; p > 0; --p, at += 32) {
    std::fill_n(&image[at], 32, 0);
    image[at] = static_cast<unsigned char>(p | (p == parts ? 0x40 : 0));
    image[at + 11] = 0x0F;
    image[at + 13] = sum;
    for (std::size_t i = 0; i < 13; ++i) {
      const std::size_t c = (p - 1) * 13 + i;
      put16(image, at + places[i],
            c < name.size()    ? name[c]
            : c == name.size() ? 0
                               : 0xFFFF);
    }
  }
  return at;
}

// A floppy whose folder MYGAME~1 is "My Game" by its long name, and holds
// VQ.EXE; beside it a folder whose long name is in Japanese.
volume_maker long_named() {
  volume_maker v(1024, 1232, 2, 12, 0, 192);
  std::size_t at =
      long_name(v.image, v.root(), u"My Game", checksum("MYGAME~1   "));
  v.file(at, "MYGAME~1   ", 0x10, {3}, "");
  v.file(v.cluster(3), "VQ      EXE", 0x20, {9, 5}, program());
  at = long_name(v.image, at + 32, u"\u30B2\u30FC\u30E0 Caf\u00E9",
                 checksum("GAME~1     "));
  v.file(at, "GAME~1     ", 0x10, {4}, "");
  v.file(v.cluster(4), "VQ      EXE", 0x20, {6}, "other");
  return v;
}

TEST(image_target, a_long_name_is_shown_and_either_name_is_taken_in_any_case) {
  volume_maker v = long_named();
  memory_image image(v.image);
  const auto size = static_cast<std::int64_t>(v.image.size());
  image_target all(image, size);
  EXPECT_EQ(all.find("", text_encoding::unicode), image_search::several);
  EXPECT_EQ(all.paths(),
            (std::vector<std::string>{"/My Game/VQ.EXE",
                                      "/\u30B2\u30FC\u30E0 Caf\u00E9/VQ.EXE"}));
  // In Shift_JIS, é is none of its characters.
  image_target sjis(image, size);
  sjis.find("", text_encoding::shift_jis);
  EXPECT_EQ(sjis.paths()[1], "/\x83\x51\x81\x5B\x83\x80 Caf?/VQ.EXE");
  struct typed {
    const char* path;
    text_encoding names;
    image_search found;
  };
  for (const typed& t :
       {typed{"/my game/vq.exe", text_encoding::shift_jis, image_search::found},
        typed{"\\MyGame~1\\Vq.Exe", text_encoding::shift_jis,
              image_search::found},
        typed{"/My Gam/VQ.EXE", text_encoding::shift_jis,
              image_search::not_found},
        typed{"/\u30B2\u30FC\u30E0 CAF\u00E9/VQ.EXE", text_encoding::unicode,
              image_search::found},
        typed{"/\u30B2\u30FC\u30E0 CAF\u00C9/VQ.EXE", text_encoding::unicode,
              image_search::not_found},
        typed{"/game~1/VQ.EXE", text_encoding::unicode, image_search::found}}) {
    image_target target(image, size);
    EXPECT_EQ(target.find(t.path, t.names), t.found) << t.path;
  }
  image_target mine(image, size);
  ASSERT_EQ(mine.find("/my game/vq.exe", text_encoding::unicode),
            image_search::found);
  EXPECT_EQ(mine.paths(), std::vector<std::string>{"/My Game/VQ.EXE"});
  EXPECT_EQ(read_found(mine), program());
}

// Parts that do not lead, whole and in order, to the 8.3 entry whose
// checksum they carry name nothing: that entry is known by its 8.3 name.
// A folder with a long name of two parts comes first, so that what its
// parts held is there to be taken by mistake.
TEST(image_target, long_name_parts_that_name_no_entry_are_ignored) {
  struct parts {
    const char* what;
    unsigned char first, second;  // their numbers; no second: 0
    unsigned char checksum_change;
    const char* between;  // an entry between the parts and their 8.3 entry
    unsigned attributes;
    const char* shown;
  };
  const char* alias = "/MYGAME~1/VQ.EXE";
  for (const parts& p :
       {parts{"whole", 0x42, 0x01, 0, nullptr, 0,
              "/My Game, the long way/VQ.EXE"},
        parts{"another checksum", 0x42, 0x01, 1, nullptr, 0, alias},
        parts{"the first not marked last", 0x02, 0x01, 0, nullptr, 0, alias},
        parts{"a part missing", 0x42, 0, 0, nullptr, 0, alias},
        parts{"a part numbered twice", 0x42, 0x02, 0, nullptr, 0, alias},
        parts{"a deleted folder between", 0x42, 0x01, 0, "\xE5OLD       ", 0x10,
              alias},
        parts{"a label between", 0x42, 0x01, 0, "LABEL      ", 0x08, alias}}) {
    volume_maker v(1024, 1232, 2, 12, 0, 192);
    std::size_t at = long_name(v.image, v.root(), u"Another folder's name",
                               checksum("ANOTHE~1   "));
    v.file(at, "ANOTHE~1   ", 0x10, {5}, "");
    const std::size_t first = at + 32;
    at = long_name(v.image, first, u"My Game, the long way",
                   checksum("MYGAME~1   ") ^ p.checksum_change);
    v.image[first] = p.first;
    v.image[first + 32] = p.second;
    if (p.second == 0) at -= 32;
    if (p.between) {
      v.entry(at, p.between, p.attributes, 0, 0);
      at += 32;
    }
    v.file(at, "MYGAME~1   ", 0x10, {3}, "");
    v.file(v.cluster(3), "VQ      EXE", 0x20, {4}, "vq");
    memory_image image(v.image);
    image_target target(image, static_cast<std::int64_t>(v.image.size()));
    ASSERT_EQ(target.find("", text_encoding::unicode), image_search::found)
        << p.what;
    EXPECT_EQ(target.paths(), std::vector<std::string>{p.shown}) << p.what;
  }
}

// A folder's entries run on from one cluster to the next, a long name's
// parts with them.
TEST(image_target, a_long_name_s_parts_may_end_a_cluster_before_its_entry) {
  volume_maker v(1024, 1232, 2, 12, 0, 192);
  v.file(v.root(), "GAME       ", 0x10, {3, 7}, "");
  std::fill_n(&v.image[v.cluster(3)], 1024, 0xE5);  // every entry deleted
  long_name(v.image, v.cluster(3) + 1024 - 2 * 32, u"A folder of a long name",
            checksum("AFOLDE~1   "));
  v.file(v.cluster(7), "AFOLDE~1   ", 0x10, {8}, "");
  v.file(v.cluster(8), "VQ      EXE", 0x20, {9}, "vq");
  memory_image image(v.image);
  image_target target(image, static_cast<std::int64_t>(v.image.size()));
  ASSERT_EQ(target.find("", text_encoding::unicode), image_search::found);
  EXPECT_EQ(target.paths(),
            std::vector<std::string>{"/GAME/A folder of a long name/VQ.EXE"});
}

// A folder that loops, beside GAME/VQ.EXE: the whole volume cannot be
// searched, GAME/VQ.EXE by its path can; a folder on that path that cannot
// be walked is named.
TEST(image_target, damage_off_the_named_path_is_no_matter_but_is_on_a_search) {
  volume_maker v = floppy(0);
  v.file(v.root() + 64, "LOOP       ", 0x10, {20}, "");
  v.entry(v.cluster(20), "AGAIN      ", 0x10, 20, 0);
  v.file(v.root() + 96, "BROKEN     ", 0x10, {21}, "");
  v.set(21, 4000);
  const std::vector<unsigned char> before = v.image;
  memory_image image(v.image);
  const auto size = static_cast<std::int64_t>(v.image.size());
  struct search {
    const char* wanted;
    image_search found;
    const char* damaged;
  };
  for (const search& s :
       {search{"", image_search::damaged_folder, "/LOOP/AGAIN"},
        search{"/GAME/VQ.EXE", image_search::found, ""},
        search{"/LOOP/AGAIN/AGAIN/VQ.EXE", image_search::damaged_folder,
               "/LOOP/AGAIN"},
        search{"/BROKEN/VQ.EXE", image_search::damaged_folder, "/BROKEN"}}) {
    image_target target(image, size);
    EXPECT_EQ(target.find(s.wanted, text_encoding::shift_jis), s.found)
        << s.wanted;
    EXPECT_EQ(target.damaged_folder(), s.damaged) << s.wanted;
  }
  EXPECT_EQ(v.image, before);
}

// A FAT32 volume of 65,671 clusters whose VQ.EXE, in its root from
// cluster 100, FAT #1 chains through 50, 60, 70; a stale FAT #0, left as
// it was when mirroring went off, through 51, 61, 71, which hold an older
// VQ.EXE. `flags` are the BPB's.
volume_maker fat32(unsigned flags) {
  volume_maker v(512, 66700, 514, 32);
  v.flags(flags);
  v.image[0x1FE] = 0x55;
  v.image[0x1FF] = 0xAA;
  std::string old = program();
  std::fill_n(&old[1016], 48, '\x0F');
  v.file(v.root(), "VQ      EXE", 0x20, {100, 51, 61, 71}, old);
  const std::string first = old.substr(0, 512);
  v.file(v.root(), "VQ      EXE", 0x20, {100, 50, 60, 70}, program());
  for (std::uint32_t c : {51u, 61u, 71u})
    v.set_in(1, c, 0);
  v.set_in(0, 100, 51);
  v.set_in(0, 51, 61);
  v.set_in(0, 61, 71);
  v.set_in(0, 71, v.end());
  for (std::uint32_t c : {50u, 60u, 70u})
    v.set_in(0, c, 0);
  return v;
}

TEST(image_target, fat32_with_mirroring_off_reads_and_writes_the_fat_in_use) {
  volume_maker v = fat32(0x81);
  const std::vector<unsigned char> before = v.image;
  memory_image image(v.image);
  const auto size = static_cast<std::int64_t>(v.image.size());
  image_target target(image, size);
  ASSERT_EQ(target.find("", text_encoding::shift_jis), image_search::found);
  EXPECT_EQ(read_found(target), program());
  held_target held(target.bytes());
  file_colours palette;
  for (std::size_t i = 0; i < palette_size; ++i)
    palette.bytes[i] = 7;
  ASSERT_EQ(patch_target(held.t, palette).kind, message::rewritten);
  // The block's 48 bytes: 8 at the end of cluster 50, 40 at the start of
  // 60; none where the stale FAT #0 puts them.
  for (std::size_t i = 0; i < v.image.size(); ++i) {
    const bool block = (i >= v.cluster(50) + 504 && i < v.cluster(50) + 512) ||
                       (i >= v.cluster(60) && i < v.cluster(60) + 40);
    if (!block) {
      ASSERT_EQ(v.image[i], before[i]) << i;
    }
  }
  // FAT #0 in use, its own chain; FAT #2 of two: no volume.
  v.image = before;
  v.flags(0x80);
  image_target first(image, size);
  ASSERT_EQ(first.find("", text_encoding::shift_jis), image_search::found);
  EXPECT_EQ(read_found(first).substr(1016, 48), std::string(48, '\x0F'));
  v.flags(0x82);
  image_target none(image, size);
  EXPECT_EQ(none.find("", text_encoding::shift_jis), image_search::no_volume);
}

// Where every FAT mirrors the first, one that disagrees about VQ.EXE's
// chain leaves it unknown where DOS reads it; a disagreement elsewhere is
// no matter.
TEST(image_target, mirrors_that_disagree_about_vq_exe_s_chain_are_refused) {
  volume_maker mirrored = fat32(0x00);
  volume_maker elsewhere = fat32(0x00);
  for (unsigned copy = 0; copy < 2; ++copy)
    for (std::uint32_t c : {100u, 50u, 60u, 70u, 51u, 61u, 71u})
      elsewhere.set_in(copy, c,
                       c == 100  ? 50
                       : c == 50 ? 60
                       : c == 60 ? 70
                       : c == 70 ? elsewhere.end()
                                 : 0);
  elsewhere.set_in(1, 500, 501);
  volume_maker floppy_ = floppy(0);
  floppy_.set_in(1, 9, 6);
  struct disk {
    const char* what;
    volume_maker* v;
    std::size_t at;
    image_search found;
  };
  for (const disk& d :
       {disk{"FAT32", &mirrored, 0, image_search::damaged},
        disk{"FAT32, elsewhere", &elsewhere, 0, image_search::found},
        disk{"FAT12", &floppy_, 0, image_search::damaged}}) {
    const std::vector<unsigned char> before = d.v->image;
    memory_image image(d.v->image);
    image_target target(image, static_cast<std::int64_t>(d.v->image.size()));
    EXPECT_EQ(target.find("", text_encoding::shift_jis), d.found) << d.what;
    EXPECT_EQ(d.v->image, before) << d.what;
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
