#include "image/disk_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/target.h"
#include "image/floppy_formats.h"
#include "image/little_endian.h"

namespace {

bool sector_size_known(unsigned size) {
  return size == 256 || size == 512 || size == 1024 || size == 2048;
}

// The geometry's bytes, from `data_at`, lie inside the file.
bool fits(const disk_layout& d, std::int64_t size) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(d.cylinders) *
                              d.heads * d.sectors * d.sector_size;
  return bytes > 0 && d.data_at >= 0 &&
         static_cast<std::uint64_t>(d.data_at) + bytes <=
             static_cast<std::uint64_t>(size);
}

// Floppies: at most 85 cylinders of 2 heads.
bool floppy_geometry(const disk_layout& d) {
  return d.cylinders <= 85 && d.heads <= 2;
}

constexpr char nhd_signature[] = "T98HDDIMAGE.R0";

}  // namespace

std::optional<disk_layout> read_disk_layout(byte_source& image,
                                            std::int64_t size) {
  std::array<unsigned char, 0x200> h{};
  long got = image.read_at(h.data(), h.size(), 0);
  if (got < 0) return std::nullopt;
  if (is_dos_program(h.data(), static_cast<std::size_t>(got)))
    return std::nullopt;
  disk_layout d;
  if (got >= 0x120 &&
      std::memcmp(h.data(), nhd_signature, sizeof nhd_signature) == 0) {
    d.data_at = u32(&h[0x110]);
    d.cylinders = u32(&h[0x114]);
    d.heads = u16(&h[0x118]);
    d.sectors = u16(&h[0x11A]);
    d.sector_size = u16(&h[0x11C]);
    if (sector_size_known(d.sector_size) && fits(d, size)) return d;
    return std::nullopt;
  }
  // HDI and FDI: a zero, then the header's size and the geometry.
  if (got >= 0x20 && u32(&h[0]) == 0) {
    d.data_at = u32(&h[0x08]);
    d.sector_size = u32(&h[0x10]);
    d.sectors = u32(&h[0x14]);
    d.heads = u32(&h[0x18]);
    d.cylinders = u32(&h[0x1C]);
    if (d.data_at >= 0x20 && sector_size_known(d.sector_size) &&
        fits(d, size)) {
      d.floppy = floppy_geometry(d);
      return d;
    }
  }
  // THD: cylinders, then 8 heads of 33 sectors of 256 bytes, the file's
  // whole length.
  d = disk_layout{256, 256, 33, 8, u16(&h[0]), false};
  if (got >= 2 && fits(d, size) &&
      256 + static_cast<std::int64_t>(d.cylinders) * 8 * 33 * 256 == size)
    return d;
  for (const floppy_format& f : floppy_formats)
    if (size == f.size)
      return disk_layout{0,       f.sector_size, f.sectors,
                         f.heads, f.cylinders,   true};
  // A raw hard disk: a PC-98's IPL, or an IBM PC's boot record.
  if (got >= 0x200 && (std::memcmp(&h[4], "IPL1", 4) == 0 ||
                       (h[0x1FE] == 0x55 && h[0x1FF] == 0xAA)))
    // A PC-98's raw disk (HDN) has 8 heads of 25 sectors.
    return disk_layout{0, 512, 25, 8, 0, false};
  return std::nullopt;
}

std::vector<std::int64_t> volume_offsets(byte_source& image,
                                         const disk_layout& d) {
  if (d.floppy) return {d.data_at};
  std::vector<std::int64_t> offsets;
  std::array<unsigned char, 512> s{};
  // The IBM PC's record: four entries at 446, its signature at 510.
  if (image.read_at(s.data(), s.size(), d.data_at) == 512 && s[0x1FE] == 0x55 &&
      s[0x1FF] == 0xAA && std::memcmp(&s[4], "IPL1", 4) != 0) {
    for (int i = 0; i < 4; ++i) {
      const unsigned char* e = &s[0x1BE + 16 * i];
      const unsigned type = e[4];
      if (type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0B ||
          type == 0x0C || type == 0x0E)
        offsets.push_back(d.data_at +
                          static_cast<std::int64_t>(u32(&e[8])) * 512);
    }
    return offsets;
  }
  // The PC-98's table, in the disk's second sector: up to 16 entries of 32
  // bytes; its start cylinder, head and sector counted by the image's
  // geometry, sectors from 0.
  if (d.sectors == 0 || d.heads == 0) return offsets;
  std::vector<unsigned char> table(d.sector_size);
  if (image.read_at(table.data(), table.size(), d.data_at + d.sector_size) !=
      static_cast<long>(table.size()))
    return offsets;
  constexpr std::size_t entry_size = 32, most_entries = 16;
  for (std::size_t at = 0;
       at + entry_size <= table.size() && at < most_entries * entry_size;
       at += entry_size) {
    const unsigned char* e = &table[at];
    // MS-DOS's marks, 20 to 2F, with or without the bootable bit.
    if ((e[0] & 0x70) != 0x20) continue;
    const std::int64_t sector =
        (static_cast<std::int64_t>(u16(&e[0x0A])) * d.heads + e[0x09]) *
            d.sectors +
        e[0x08];
    offsets.push_back(d.data_at + sector * d.sector_size);
  }
  return offsets;
}

std::optional<d88_disk> d88_disk::open(byte_source& image, std::int64_t size) {
  // The name, its protection and media, the file's size, then 164 tracks'
  // offsets.
  constexpr std::size_t header = 0x20 + 164 * 4;
  std::array<unsigned char, header> h{};
  if (image.read_at(h.data(), h.size(), 0) != static_cast<long>(h.size()) ||
      u32(&h[0x1C]) != size)
    return std::nullopt;
  struct sector {
    unsigned track, number;
    std::int64_t where;
    std::uint32_t size;
  };
  std::vector<sector> sectors;
  for (unsigned track = 0; track < 164; ++track) {
    std::int64_t at = u32(&h[0x20 + 4 * track]);
    if (at == 0) continue;
    if (at < 0x2A0 || at >= size) return std::nullopt;
    // The track's first sector says how many it holds.
    unsigned count = 1;
    for (unsigned i = 0; i < count; ++i) {
      std::array<unsigned char, 16> s{};
      if (image.read_at(s.data(), s.size(), at) != 16) return std::nullopt;
      if (i == 0) count = u16(&s[4]);
      const std::uint32_t length = u16(&s[0x0E]);
      if (count == 0 || count > 255 || at + 16 + length > size)
        return std::nullopt;
      sectors.push_back({track, s[2], at + 16, length});
      at += 16 + length;
    }
  }
  if (sectors.empty()) return std::nullopt;
  std::stable_sort(
      sectors.begin(), sectors.end(), [](const sector& a, const sector& b) {
        return a.track != b.track ? a.track < b.track : a.number < b.number;
      });
  std::vector<piece> pieces;
  std::int64_t at = 0;
  for (const sector& s : sectors) {
    if (s.size == 0) continue;
    pieces.push_back({at, s.where, s.size});
    at += s.size;
  }
  return d88_disk(image, std::move(pieces), at);
}

std::int64_t d88_disk::place(std::int64_t offset, std::size_t,
                             std::size_t& run) const {
  auto after =
      std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                       [](std::int64_t o, const piece& p) { return o < p.at; });
  const piece& p = *(after - 1);
  const std::int64_t within = offset - p.at;
  run = static_cast<std::size_t>(p.size - within);
  return p.where + within;
}
