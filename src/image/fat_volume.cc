#include "image/fat_volume.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "image/compared_name.h"
#include "image/fat_layout.h"
#include "image/floppy_formats.h"
#include "image/little_endian.h"
#include "image/shift_jis.h"

namespace {

bool power_of_two(unsigned v) {
  return v && !(v & (v - 1));
}

// Folders within folders that a search of every folder goes no deeper
// than: a volume may hold more, but a search without end is no use; a path
// named is followed to its end.
constexpr int deepest = 32;

// The 11 bytes of an 8.3 name as a directory entry holds them, as they are
// compared; empty if `name` is no 8.3 name.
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
  return compared_name(base + ext);
}

// An entry's name and extension, 11 bytes, its first byte 05 standing for
// the E5 that would mark it deleted.
std::string stored_name(const unsigned char* entry) {
  std::string name(reinterpret_cast<const char*>(entry) + dir_entry::name,
                   dir_entry::name_size);
  if (static_cast<unsigned char>(name[0]) == dir_entry::lead_e5)
    name[0] = static_cast<char>(dir_entry::deleted);
  return name;
}

// An entry's name for a path: "NAME.EXT".
std::string shown_name(const unsigned char* entry) {
  const std::string stored = stored_name(entry);
  std::string name = stored.substr(0, dir_entry::extension);
  std::string ext = stored.substr(dir_entry::extension);
  name.erase(name.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? name : name + "." + ext;
}

// Whether `entry` holds the name `wanted`, as entry_name gives it.
bool same_name(const unsigned char* entry, const std::string& wanted) {
  return compared_name(stored_name(entry)) == wanted;
}

std::int64_t cluster_at(const fat_volume& v, std::uint32_t cluster) {
  return v.data_at + static_cast<std::int64_t>(cluster - 2) * v.cluster_size;
}

// The parts of a long name, gathered as a folder's entries come until the
// 8.3 entry they name.
class long_name_parts {
 public:
  // Takes the part `e`; parts out of their order, or of another name's
  // checksum, are no name.
  void take(const unsigned char* e) {
    const unsigned number = e[long_name::number] & long_name::number_mask;
    if (e[long_name::number] & long_name::last) {
      parts_ = next_ = number;
      checksum_ = e[long_name::checksum];
      if (number == 0 || number > long_name::most_parts) forget();
    } else if (next_ == 0 || number != next_ ||
               e[long_name::checksum] != checksum_) {
      forget();
    }
    if (next_ == 0) return;
    for (std::size_t i = 0; i < long_name::part_size; ++i)
      chars_[(next_ - 1) * long_name::part_size + i] =
          static_cast<char16_t>(u16(&e[long_name::characters[i]]));
    --next_;
  }

  // The long name of the 8.3 entry `e`, which follows the parts taken;
  // empty where they are not all there or name another. The parts are
  // forgotten.
  std::u16string name_of(const unsigned char* e) {
    std::u16string name;
    if (parts_ != 0 && next_ == 0 &&
        long_name::checksum_of(&e[dir_entry::name]) == checksum_) {
      name.assign(chars_.data(), parts_ * long_name::part_size);
      name.resize(std::min(name.find(u'\0'), name.size()));
    }
    forget();
    return name;
  }

  // Between the parts and their entry came something else.
  void forget() { parts_ = next_ = 0; }

 private:
  std::array<char16_t, long_name::most_parts * long_name::part_size> chars_{};
  unsigned parts_ = 0;  // the name's, where one is being gathered
  unsigned next_ = 0;   // the number the next part must carry; 0: none
  unsigned char checksum_ = 0;
};

// Where a folder's entries lie, a run of them at a time: the FAT12 or
// FAT16 root's own sectors, or each cluster of a folder's chain.
struct entry_run {
  std::int64_t at;
  std::size_t count;
};

struct walk {
  byte_source& image;
  const fat_volume& volume;
  std::string wanted;                      // the 8.3 name, compared
  const std::vector<wanted_name>* within;  // the path, or none: everywhere
  fat_search result;
  std::set<std::uint32_t> seen;  // folders walked, by their first cluster
  std::vector<fat_name> at;      // the path of the folder being walked

  // A folder holds at most 65,536 entries: a chain longer than they fill
  // is damaged.
  std::uint32_t most_clusters() const {
    return static_cast<std::uint32_t>(
        65536 * dir_entry::size / volume.cluster_size + 1);
  }

  // The root folder's entries, where they lie.
  bool root() {
    if (volume.fat_bits == 32) return folder(volume.root_cluster, 0);
    return entries({{volume.root_at, volume.root_entries}}, 0);
  }

  bool damaged() {
    result.damaged = at;
    return false;
  }

  // The folder whose chain begins at `first`, `depth` folders below the
  // root, `at` its path; false where it, or one inside it, cannot be
  // walked.
  bool folder(std::uint32_t first, int depth) {
    if (!within && depth > deepest) {
      result.too_deep = true;
      return true;
    }
    if (!seen.insert(first).second) return damaged();
    auto chain = read_chain(image, volume, first, most_clusters());
    if (!chain) return damaged();
    std::vector<entry_run> runs;
    for (std::uint32_t cluster : *chain)
      runs.push_back(
          {cluster_at(volume, cluster), volume.cluster_size / dir_entry::size});
    return entries(runs, depth);
  }

  // The folder whose entries lie in `runs`, each run read at once.
  bool entries(const std::vector<entry_run>& runs, int depth) {
    long_name_parts parts;
    std::size_t most = 0;
    for (const entry_run& run : runs)
      most = std::max(most, run.count * dir_entry::size);
    // Each run is read over it whole, so it needs no clearing.
    std::unique_ptr<unsigned char[]> all(new unsigned char[most]);
    for (const entry_run& run : runs) {
      if (!read_whole(image, all.get(), run.count * dir_entry::size, run.at))
        return damaged();
      for (std::size_t i = 0; i < run.count; ++i) {
        const unsigned char* e = &all[i * dir_entry::size];
        if (e[0] == dir_entry::end_of_folder) return true;
        const unsigned attributes = e[dir_entry::attributes];
        const bool deleted = e[0] == dir_entry::deleted;
        if (!deleted &&
            (attributes & attribute::long_name_mask) == attribute::long_name) {
          parts.take(e);
        } else if (deleted || (attributes & attribute::volume_label)) {
          // A part deleted, a deleted entry or a label: no long name's.
          parts.forget();
        } else if (!entry(e, parts, depth)) {
          return false;
        }
      }
    }
    return true;
  }

  // A file's or a folder's entry `e`, its long name's parts before it in
  // `parts`.
  bool entry(const unsigned char* e, long_name_parts& parts, int depth) {
    const bool is_folder = e[dir_entry::attributes] & attribute::folder;
    const std::size_t level = at.size();
    const bool last = within && level + 1 == within->size();
    // Only a folder to walk and a VQ.EXE that may be the one need their
    // names: "." and "..", a folder where the path ends, a file before
    // its end and every other file are passed.
    if (is_folder ? last || e[0] == '.'
                  : (within && !last) || !same_name(e, wanted)) {
      parts.forget();
      return true;
    }
    const std::u16string long_name = parts.name_of(e);
    fat_name name{shown_name(e),
                  long_name.empty() ? std::string() : from_utf16(long_name)};
    if (within && !is((*within)[level], name)) return true;
    const std::uint32_t high = u16(&e[dir_entry::first_cluster_high]);
    std::uint32_t first = u16(&e[dir_entry::first_cluster]);
    if (volume.fat_bits == 32) first |= high << 16;
    if (is_folder) {
      at.push_back(std::move(name));
      if (!folder(first, depth + 1)) return false;
      at.pop_back();
    } else {
      fat_file f{at, first, u32(&e[dir_entry::file_size])};
      f.path.push_back(std::move(name));
      result.found.push_back(std::move(f));
    }
    return true;
  }

  // Whether `name` is the one `w` asks for, by either of its forms.
  static bool is(const wanted_name& w, const fat_name& name) {
    return compared_name(name.short_name) == w.short_name ||
           (!name.long_name.empty() &&
            compared_long_name(name.long_name) == w.long_name);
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

// A BPB's count: its 16-bit field, or where that holds 0 its 32-bit one.
std::uint32_t count_of(const std::array<unsigned char, bpb::size>& b,
                       std::size_t field_16, std::size_t field_32) {
  const unsigned small = u16(&b[field_16]);
  return small ? small : u32(&b[field_32]);
}

// The volume that the BPB in `b`, a boot sector's first bytes, describes at
// `at`, where it lies whole inside `image_size` bytes.
std::optional<fat_volume> volume_of(
    const std::array<unsigned char, bpb::size>& b, std::int64_t image_size,
    std::int64_t at) {
  const unsigned sector = u16(&b[bpb::sector_size]);
  const unsigned per_cluster = b[bpb::cluster_sectors];
  const unsigned reserved = u16(&b[bpb::reserved_sectors]);
  const unsigned fats = b[bpb::fats];
  const unsigned root_entries = u16(&b[bpb::root_entries]);
  const std::uint32_t total = count_of(b, bpb::sectors, bpb::sectors_32);
  const std::uint32_t fat_sectors =
      count_of(b, bpb::fat_sectors, bpb::fat_sectors_32);
  if (sector < 128 || sector > 4096 || !power_of_two(sector) ||
      !power_of_two(per_cluster) || reserved == 0 || fats == 0 ||
      fat_sectors == 0 || total == 0)
    return std::nullopt;
  const std::uint64_t root_bytes =
      static_cast<std::uint64_t>(root_entries) * dir_entry::size;
  const std::uint64_t root_sectors = (root_bytes + sector - 1) / sector;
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
  v.fat_size = static_cast<std::int64_t>(fat_sectors) * sector;
  v.fat_at = at + static_cast<std::int64_t>(reserved) * sector;
  v.root_at = v.fat_at + fats * v.fat_size;
  v.mirrors = fats - 1;
  // FAT32 may keep one FAT in use and leave the others as they were.
  const unsigned flags = u16(&b[bpb::fat32_flags]);
  if (v.fat_bits == 32 && (flags & bpb::one_fat)) {
    const unsigned active = flags & bpb::active_fat;
    if (active >= fats) return std::nullopt;
    v.fat_at += active * v.fat_size;
    v.mirrors = 0;
  }
  v.root_entries = root_entries;
  v.root_cluster = v.fat_bits == 32 ? u32(&b[bpb::root_cluster]) : 0;
  v.data_at = at + static_cast<std::int64_t>(first_data) * sector;
  // The FAT must hold an entry for every cluster, and the volume lie whole
  // inside the image.
  if (static_cast<std::uint64_t>(v.fat_size) * 8 <
          (static_cast<std::uint64_t>(v.clusters) + 2) * v.fat_bits ||
      at + static_cast<std::int64_t>(total) * sector > image_size)
    return std::nullopt;
  return v;
}

// The chain from `first` as the FAT at `table` gives it, as read_chain
// says.
std::optional<std::vector<std::uint32_t>> chain_in(byte_source& image,
                                                   const fat_volume& v,
                                                   std::int64_t table,
                                                   std::uint32_t first,
                                                   std::uint32_t most) {
  const std::uint32_t end_mark = fat::end_of_chain(v.fat_bits);
  // A chain longer than the volume's clusters holds one twice: it loops,
  // however long a file's size would have it.
  most = std::min(most, v.clusters + 1);
  std::vector<std::uint32_t> chain;
  fat_window entries(image);
  for (std::uint32_t cluster = first;
       cluster < end_mark && chain.size() < most;) {
    if (cluster < 2 || cluster - 2 >= v.clusters) return std::nullopt;
    chain.push_back(cluster);
    const std::int64_t at =
        table + static_cast<std::int64_t>(cluster) * v.fat_bits / 8;
    std::array<unsigned char, 4> e{};
    if (!entries.read(at, e.data(), v.fat_bits == 32 ? 4 : 2))
      return std::nullopt;
    if (v.fat_bits == 12)
      cluster = cluster & 1 ? u16(e.data()) >> 4 : u16(e.data()) & 0xFFF;
    else if (v.fat_bits == 16)
      cluster = u16(e.data());
    else
      cluster = u32(e.data()) & fat::cluster_mask_32;
  }
  std::vector<std::uint32_t> sorted = chain;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
    return std::nullopt;
  return chain;
}

}  // namespace

std::optional<fat_volume> read_fat_volume(byte_source& image,
                                          std::int64_t image_size,
                                          std::int64_t at) {
  std::array<unsigned char, bpb::size> b{};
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
    std::array<unsigned char, bpb::size> b{};
    put_u16(&b[bpb::sector_size], f.sector_size);
    b[bpb::cluster_sectors] = 1;
    put_u16(&b[bpb::reserved_sectors], 1);
    b[bpb::fats] = 2;
    put_u16(&b[bpb::root_entries], f.root_entries);
    put_u16(&b[bpb::sectors], total);
    b[bpb::media] = static_cast<unsigned char>(f.media);
    put_u16(&b[bpb::fat_sectors], f.fat_sectors);
    auto v = volume_of(b, image_size, at);
    std::array<unsigned char, 3> id{};
    if (v && read_whole(image, id.data(), id.size(), v->fat_at) &&
        id[0] == f.media && id[1] == fat::reserved_fill &&
        id[2] == fat::reserved_fill)
      return v;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint32_t>> read_chain(byte_source& image,
                                                     const fat_volume& v,
                                                     std::uint32_t first,
                                                     std::uint32_t most) {
  return chain_in(image, v, v.fat_at, first, most);
}

fat_search find_files(byte_source& image, const fat_volume& volume,
                      const char* name) {
  walk w{image, volume, entry_name(name), nullptr, {}, {}, {}};
  if (!w.wanted.empty()) w.root();
  return std::move(w.result);
}

fat_search find_files_at(byte_source& image, const fat_volume& volume,
                         const std::vector<wanted_name>& path,
                         const char* name) {
  walk w{image, volume, entry_name(name), &path, {}, {}, {}};
  if (!w.wanted.empty() && !path.empty()) w.root();
  return std::move(w.result);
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
  // A mirror that disagrees leaves it unknown which FAT DOS will follow.
  for (unsigned m = 1; m <= volume.mirrors; ++m)
    if (chain_in(image, volume, volume.fat_at + m * volume.fat_size,
                 file.first_cluster, needed + 1) != chain)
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
