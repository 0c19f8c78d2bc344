#include "image/fat_volume.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <utility>

#include "image/floppy_formats.h"
#include "image/little_endian.h"

namespace {

bool power_of_two(unsigned v) {
  return v && !(v & (v - 1));
}

bool read_whole(byte_source& image, void* buffer, std::size_t size,
                std::int64_t at) {
  return image.read_at(buffer, size, at) == static_cast<long>(size);
}

constexpr std::size_t entry_size = 32;
// Folders within folders no deeper than this: a volume that claims more is
// damaged, or loops.
constexpr int deepest = 32;

// The 11 bytes of an 8.3 name as a directory entry holds them, in upper
// case; empty if `name` is no 8.3 name.
std::string entry_name(const char* name) {
  std::string base(name), ext;
  std::size_t dot = base.find('.');
  if (dot != std::string::npos) {
    ext = base.substr(dot + 1);
    base.resize(dot);
  }
  if (base.empty() || base.size() > 8 || ext.size() > 3) return "";
  base.resize(8, ' ');
  ext.resize(3, ' ');
  std::string stored = base + ext;
  for (char& c : stored)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return stored;
}

// An entry's name for a path: "NAME.EXT", its lead byte 05 standing for E5.
std::string shown_name(const unsigned char* entry) {
  std::string name(reinterpret_cast<const char*>(entry), 8);
  if (static_cast<unsigned char>(name[0]) == 0x05) name[0] = '\xE5';
  name.erase(name.find_last_not_of(' ') + 1);
  std::string ext(reinterpret_cast<const char*>(entry) + 8, 3);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? name : name + "." + ext;
}

bool same_name(const unsigned char* entry, const std::string& wanted) {
  for (std::size_t i = 0; i < 11; ++i) {
    auto c = static_cast<char>(entry[i]);
    if (i == 0 && entry[0] == 0x05) c = '\xE5';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != wanted[i]) return false;
  }
  return true;
}

std::int64_t cluster_at(const fat_volume& v, std::uint32_t cluster) {
  return v.data_at + static_cast<std::int64_t>(cluster - 2) * v.cluster_size;
}

struct walk {
  byte_source& image;
  const fat_volume& volume;
  std::string wanted;
  std::vector<fat_file> found;
  std::set<std::uint32_t> seen;  // folders walked, by their first cluster

  // The entries of one folder, `count` of them at `at`, read at once;
  // false where one of its folders cannot be walked.
  bool entries(std::int64_t at, std::size_t count, const std::string& path,
               int depth) {
    std::vector<unsigned char> all(count * entry_size);
    if (!read_whole(image, all.data(), all.size(), at)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* e = &all[i * entry_size];
      if (e[0] == 0x00) return true;  // no entries after it
      const unsigned attributes = e[11];
      // Deleted, a long name's part, a volume's label.
      if (e[0] == 0xE5 || (attributes & 0x0F) == 0x0F || (attributes & 0x08))
        continue;
      std::uint32_t first = u16(&e[26]);
      if (volume.fat_bits == 32)
        first |= static_cast<std::uint32_t>(u16(&e[20])) << 16;
      std::string name = shown_name(e);
      if (attributes & 0x10) {
        if (name == "." || name == "..") continue;
        if (!folder(first, path + name + "/", depth + 1)) return false;
      } else if (same_name(e, wanted)) {
        found.push_back({path + name, first, u32(&e[28])});
      }
    }
    return true;
  }

  // A folder holds at most 65,536 entries: a chain longer than they fill
  // is damaged.
  std::uint32_t most_clusters() const {
    return static_cast<std::uint32_t>(65536 * entry_size / volume.cluster_size +
                                      1);
  }

  bool folder(std::uint32_t first, const std::string& path, int depth) {
    if (depth > deepest || !seen.insert(first).second) return false;
    auto chain = read_chain(image, volume, first, most_clusters());
    if (!chain) return false;
    for (std::uint32_t cluster : *chain)
      if (!entries(cluster_at(volume, cluster),
                   volume.cluster_size / entry_size, path, depth))
        return false;
    return true;
  }
};

// The FAT, read a window at a time: a chain's entries mostly lie close
// together, and a read of each would cost the system a call per cluster.
class fat_window {
 public:
  explicit fat_window(byte_source& image) : image_(image) {}

  // The `size` bytes at `at`; false where they cannot be read.
  bool read(std::int64_t at, unsigned char* out, std::size_t size) {
    const auto end = at + static_cast<std::int64_t>(size);
    if (at < start_ || end > start_ + held_) {
      start_ = at - at % static_cast<std::int64_t>(window_size);
      held_ =
          std::max(0L, image_.read_at(bytes_.data(), bytes_.size(), start_));
      // An entry across the window's end, or near the image's.
      if (end > start_ + held_) return read_whole(image_, out, size, at);
    }
    std::memcpy(out, &bytes_[static_cast<std::size_t>(at - start_)], size);
    return true;
  }

 private:
  static constexpr std::size_t window_size = 4096;
  byte_source& image_;
  std::array<unsigned char, window_size> bytes_{};
  std::int64_t start_ = 0;
  long held_ = 0;
};

// The volume that the BPB in `b`, a boot sector's first bytes, describes at
// `at`, where it lies whole inside `image_size` bytes.
std::optional<fat_volume> volume_of(const std::array<unsigned char, 64>& b,
                                    std::int64_t image_size, std::int64_t at) {
  const unsigned sector = u16(&b[0x0B]);
  const unsigned per_cluster = b[0x0D];
  const unsigned reserved = u16(&b[0x0E]);
  const unsigned fats = b[0x10];
  const unsigned root_entries = u16(&b[0x11]);
  const std::uint32_t total = u16(&b[0x13]) ? u16(&b[0x13]) : u32(&b[0x20]);
  const std::uint32_t fat_sectors =
      u16(&b[0x16]) ? u16(&b[0x16]) : u32(&b[0x24]);
  if (sector < 128 || sector > 4096 || !power_of_two(sector) ||
      !power_of_two(per_cluster) || reserved == 0 || fats == 0 ||
      fat_sectors == 0 || total == 0)
    return std::nullopt;
  const std::uint64_t root_sectors =
      (static_cast<std::uint64_t>(root_entries) * entry_size + sector - 1) /
      sector;
  const std::uint64_t first_data =
      reserved + static_cast<std::uint64_t>(fats) * fat_sectors + root_sectors;
  if (first_data >= total) return std::nullopt;
  fat_volume v;
  v.at = at;
  v.sector_size = sector;
  v.cluster_size = sector * per_cluster;
  v.clusters = static_cast<std::uint32_t>((total - first_data) / per_cluster);
  // The kind of FAT is told by the count of clusters alone.
  v.fat_bits = v.clusters < 4085 ? 12 : v.clusters < 65525 ? 16 : 32;
  if ((v.fat_bits == 32) != (root_entries == 0) || v.clusters == 0)
    return std::nullopt;
  v.fat_at = at + static_cast<std::int64_t>(reserved) * sector;
  v.root_at = v.fat_at + static_cast<std::int64_t>(fats) * fat_sectors * sector;
  v.root_entries = root_entries;
  v.root_cluster = v.fat_bits == 32 ? u32(&b[0x2C]) : 0;
  v.data_at = at + static_cast<std::int64_t>(first_data) * sector;
  // The FAT must hold an entry for every cluster, and the volume lie whole
  // inside the image.
  const std::uint64_t fat_bytes =
      static_cast<std::uint64_t>(fat_sectors) * sector;
  if (fat_bytes * 8 <
          (static_cast<std::uint64_t>(v.clusters) + 2) * v.fat_bits ||
      at + static_cast<std::int64_t>(total) * sector > image_size)
    return std::nullopt;
  return v;
}

}  // namespace

std::optional<fat_volume> read_fat_volume(byte_source& image,
                                          std::int64_t image_size,
                                          std::int64_t at) {
  std::array<unsigned char, 64> b{};
  if (!read_whole(image, b.data(), b.size(), at)) return std::nullopt;
  return volume_of(b, image_size, at);
}

std::optional<fat_volume> standard_floppy_volume(byte_source& image,
                                                 std::int64_t disk_size,
                                                 std::int64_t image_size,
                                                 std::int64_t at) {
  for (const floppy_format& f : floppy_formats) {
    if (f.size != disk_size) continue;
    const auto total = static_cast<unsigned>(f.size / f.sector_size);
    std::array<unsigned char, 64> b{};
    b[0x0B] = f.sector_size & 0xFF;
    b[0x0C] = static_cast<unsigned char>(f.sector_size >> 8);
    b[0x0D] = 1;
    b[0x0E] = 1;
    b[0x10] = 2;
    b[0x11] = static_cast<unsigned char>(f.root_entries);
    b[0x13] = total & 0xFF;
    b[0x14] = static_cast<unsigned char>(total >> 8);
    b[0x15] = static_cast<unsigned char>(f.media);
    b[0x16] = static_cast<unsigned char>(f.fat_sectors);
    auto v = volume_of(b, image_size, at);
    std::array<unsigned char, 3> id{};
    if (v && read_whole(image, id.data(), id.size(), v->fat_at) &&
        id[0] == f.media && id[1] == 0xFF && id[2] == 0xFF)
      return v;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint32_t>> read_chain(byte_source& image,
                                                     const fat_volume& v,
                                                     std::uint32_t first,
                                                     std::uint32_t most) {
  const std::uint32_t end_mark = v.fat_bits == 12   ? 0xFF8
                                 : v.fat_bits == 16 ? 0xFFF8
                                                    : 0x0FFFFFF8;
  std::vector<std::uint32_t> chain;
  fat_window fat(image);
  for (std::uint32_t cluster = first;
       cluster < end_mark && chain.size() < most;) {
    if (cluster < 2 || cluster - 2 >= v.clusters) return std::nullopt;
    chain.push_back(cluster);
    const std::int64_t at =
        v.fat_at + static_cast<std::int64_t>(cluster) * v.fat_bits / 8;
    std::array<unsigned char, 4> e{};
    if (!fat.read(at, e.data(), v.fat_bits == 32 ? 4 : 2)) return std::nullopt;
    if (v.fat_bits == 12)
      cluster = cluster & 1 ? u16(e.data()) >> 4 : u16(e.data()) & 0xFFF;
    else if (v.fat_bits == 16)
      cluster = u16(e.data());
    else
      cluster = u32(e.data()) & 0x0FFFFFFF;
  }
  std::vector<std::uint32_t> sorted = chain;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
    return std::nullopt;
  return chain;
}

std::optional<std::vector<fat_file>> find_files(byte_source& image,
                                                const fat_volume& volume,
                                                const char* name) {
  walk w{image, volume, entry_name(name), {}, {}};
  if (w.wanted.empty()) return std::nullopt;
  bool walked = volume.fat_bits == 32
                    ? w.folder(volume.root_cluster, "", 0)
                    : w.entries(volume.root_at, volume.root_entries, "", 0);
  if (!walked) return std::nullopt;
  return std::move(w.found);
}

std::optional<std::vector<std::uint32_t>> file_chain(byte_source& image,
                                                     const fat_volume& volume,
                                                     const fat_file& file) {
  if (file.size == 0) return std::vector<std::uint32_t>{};
  // What the file's size needs, and the link after its last cluster, which
  // must end the chain or lead to a cluster of its own inside the volume;
  // the chain past that is never read.
  const auto needed = static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(file.size) + volume.cluster_size - 1) /
      volume.cluster_size);
  auto chain = read_chain(image, volume, file.first_cluster, needed + 1);
  if (!chain ||
      static_cast<std::uint64_t>(chain->size()) * volume.cluster_size <
          file.size)
    return std::nullopt;
  return chain;
}

std::int64_t fat_file_source::place(std::int64_t offset, std::size_t wanted,
                                    std::size_t& run) const {
  const auto index = static_cast<std::size_t>(offset / volume_.cluster_size);
  const auto within = static_cast<std::uint32_t>(offset % volume_.cluster_size);
  run = volume_.cluster_size - within;
  for (std::size_t next = index + 1; run < wanted && next < chain_.size() &&
                                     chain_[next] == chain_[next - 1] + 1;
       ++next)
    run += volume_.cluster_size;
  return cluster_at(volume_, chain_[index]) + within;
}
