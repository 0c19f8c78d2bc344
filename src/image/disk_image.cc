#include "image/disk_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "core/dos_program.h"
#include "image/fat_layout.h"
#include "image/fat_volume.h"
#include "image/floppy_formats.h"
#include "image/little_endian.h"

namespace {

bool sector_size_known(unsigned size) {
  return size == 256 || size == 512 || size == 1024 || size == 2048;
}

// The geometry's bytes, from `data_at`, lie inside the file; `d`'s size
// is theirs.
bool fits(disk_layout& d, std::int64_t size) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(d.cylinders) *
                              d.heads * d.sectors * d.sector_size;
  d.size = static_cast<std::int64_t>(bytes);
  return bytes > 0 && d.data_at >= 0 &&
         static_cast<std::uint64_t>(d.data_at) + bytes <=
             static_cast<std::uint64_t>(size);
}

// Floppies: at most 85 cylinders of 2 heads.
bool floppy_geometry(const disk_layout& d) {
  return d.cylinders <= 85 && d.heads <= 2;
}

// An NHD's header: its signature, with its zero, then the header's size and
// the geometry.
namespace nhd {
constexpr char signature[] = "T98HDDIMAGE.R0";
constexpr std::size_t header_size = 0x110;  // u32
constexpr std::size_t cylinders = 0x114;    // u32
constexpr std::size_t heads = 0x118;        // u16
constexpr std::size_t sectors = 0x11A;      // u16, a track's
constexpr std::size_t sector_size = 0x11C;  // u16
constexpr std::size_t fields_end = 0x120;
}  // namespace nhd

// An HDI's header, an FDI's too: a zero, then u32s of the header's size
// and the geometry.
namespace hdi {
constexpr std::size_t header_size = 0x08;
constexpr std::size_t sector_size = 0x10;
constexpr std::size_t sectors = 0x14;  // a track's
constexpr std::size_t heads = 0x18;
constexpr std::size_t cylinders = 0x1C;
constexpr std::size_t fields_end = 0x20;
}  // namespace hdi

// A THD: a header of the disk's cylinders, then a fixed geometry.
namespace thd {
constexpr std::size_t cylinders = 0;  // u16
constexpr std::int64_t header_size = 256;
constexpr unsigned heads = 8, sectors = 33, sector_size = 256;
constexpr std::int64_t cylinder_size =
    static_cast<std::int64_t>(heads) * sectors * sector_size;
}  // namespace thd

// A raw PC-98 hard disk (HDN) has this geometry.
namespace hdn {
constexpr unsigned heads = 8, sectors = 25, sector_size = 512;
}  // namespace hdn

// A disk's first sector, 512 bytes: a PC-98's IPL says "IPL1" at 4; an
// IBM PC's boot record ends in 55 AA.
constexpr std::size_t boot_sector_size = 512;
bool holds_pc98_ipl(const unsigned char* sector) {
  return std::memcmp(&sector[4], "IPL1", 4) == 0;
}
bool boot_signed(const unsigned char* sector) {
  return sector[0x1FE] == 0x55 && sector[0x1FF] == 0xAA;
}

// An IBM PC's master boot record: four entries, each a partition's status
// (u8, 00 or 80 where it boots), type (u8) and first sector (u32, of 512
// bytes).
namespace mbr {
constexpr std::size_t entries = 0x1BE, entry_size = 16, entry_count = 4;
constexpr std::size_t status = 0, type = 4, first_sector = 8;
constexpr unsigned char boots = 0x80;
constexpr std::int64_t sector_size = 512;
// FAT12; FAT16 under 32 MiB, over it, by LBA; FAT32, by CHS and by LBA.
// The same marked hidden (10 more) DOS gives no letter, nor do we.
constexpr unsigned char fat_types[] = {0x01, 0x04, 0x06, 0x0E, 0x0B, 0x0C};
// An extended partition, by CHS, by LBA, and Linux's.
constexpr unsigned char extended_types[] = {0x05, 0x0F, 0x85};
template <std::size_t n>
bool among(const unsigned char (&types)[n], unsigned char type) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}
// An extended partition holds a chain of extended boot records, each laid
// out as the master boot record: its first entry a logical drive, from
// that record's own sector, its second the next record, from the
// partition's first sector. DOS letters no more than 23 drives; a chain
// far longer is taken for damage.
constexpr std::size_t most_records = 255;
}  // namespace mbr

// A PC-98's partition table, in the disk's second sector: its entries'
// mid, which tells MS-DOS's, and their first sector, head (u8) and
// cylinder (u16).
namespace pc98 {
constexpr std::size_t entry_size = 32, most_entries = 16;
constexpr std::size_t mid = 0x00, sector = 0x08, head = 0x09, cylinder = 0x0A;
// MS-DOS's mids: 20 to 2F, with or without the bootable bit (80).
constexpr unsigned mid_kind = 0x70, mid_dos = 0x20;
}  // namespace pc98

// Whether the disk's first sector is a FAT boot sector: a jump over a BPB
// that describes a volume lying inside the disk.
bool starts_volume(byte_source& image, const disk_layout& d,
                   const unsigned char* sector) {
  const bool jump = (sector[0] == bpb::jump_short && sector[2] == bpb::nop) ||
                    sector[0] == bpb::jump_near;
  return jump && read_fat_volume(image, d.data_at + d.size, d.data_at);
}

// Whether `sector`, a master boot record, names a partition that begins
// past the disk's first sector; a FAT boot sector's code there reads as
// none, and mtools writes an entry of the volume itself, from sector 0.
bool partitioned(const unsigned char* sector, const disk_layout& d) {
  for (std::size_t i = 0; i < mbr::entry_count; ++i) {
    const unsigned char* e = &sector[mbr::entries + mbr::entry_size * i];
    const std::int64_t first = u32(&e[mbr::first_sector]);
    if ((e[mbr::status] == 0 || e[mbr::status] == mbr::boots) &&
        e[mbr::type] != 0 && first > 0 && first < d.size / mbr::sector_size)
      return true;
  }
  return false;
}

// The logical drives of the extended partition from sector `first`, in the
// order of its chain, added to `offsets`; false where the chain loops or
// leaves the disk. A record without its signature ends the chain.
bool add_logical_drives(byte_source& image, const disk_layout& d,
                        std::int64_t first,
                        std::vector<std::int64_t>& offsets) {
  std::set<std::int64_t> seen{0};  // the master boot record's sector
  std::array<unsigned char, boot_sector_size> s{};
  for (std::int64_t at = first;;) {
    if ((at + 1) * mbr::sector_size > d.size || !seen.insert(at).second ||
        seen.size() > mbr::most_records)
      return false;
    if (!read_whole(image, s.data(), s.size(),
                    d.data_at + at * mbr::sector_size))
      return false;
    if (!boot_signed(s.data())) return true;
    const unsigned char* drive = &s[mbr::entries];
    const unsigned char* next = drive + mbr::entry_size;
    if (mbr::among(mbr::fat_types, drive[mbr::type]))
      offsets.push_back(d.data_at + (at + u32(&drive[mbr::first_sector])) *
                                        mbr::sector_size);
    if (!mbr::among(mbr::extended_types, next[mbr::type])) return true;
    at = first + u32(&next[mbr::first_sector]);
  }
}

// An NHD's header, or an HDI's or an FDI's (`hdi_header`), in the file's
// first `got` bytes `h`: the geometry it gives, whether or not the file
// holds it.
enum class header_kind { none, nhd, hdi };
header_kind header_of(const unsigned char* h, long got, disk_layout& d) {
  if (got >= static_cast<long>(nhd::fields_end) &&
      std::memcmp(h, nhd::signature, sizeof nhd::signature) == 0) {
    d.data_at = u32(&h[nhd::header_size]);
    d.cylinders = u32(&h[nhd::cylinders]);
    d.heads = u16(&h[nhd::heads]);
    d.sectors = u16(&h[nhd::sectors]);
    d.sector_size = u16(&h[nhd::sector_size]);
    return header_kind::nhd;
  }
  if (got >= static_cast<long>(hdi::fields_end) && u32(&h[0]) == 0) {
    d.data_at = u32(&h[hdi::header_size]);
    d.sector_size = u32(&h[hdi::sector_size]);
    d.sectors = u32(&h[hdi::sectors]);
    d.heads = u32(&h[hdi::heads]);
    d.cylinders = u32(&h[hdi::cylinders]);
    if (d.data_at >= static_cast<std::int64_t>(hdi::fields_end))
      return header_kind::hdi;
  }
  return header_kind::none;
}

}  // namespace

std::optional<disk_layout> read_disk_layout(byte_source& image,
                                            std::int64_t size) {
  // The file's first sector: a header's fields, or a raw disk's boot
  // sector.
  std::array<unsigned char, boot_sector_size> h{};
  long got = image.read_at(h.data(), h.size(), 0);
  if (got < 0) return std::nullopt;
  if (is_dos_program(h.data(), static_cast<std::size_t>(got)))
    return std::nullopt;
  disk_layout d;
  const header_kind header = header_of(h.data(), got, d);
  if (header == header_kind::nhd) {
    if (sector_size_known(d.sector_size) && fits(d, size)) return d;
    return std::nullopt;
  }
  if (header == header_kind::hdi && sector_size_known(d.sector_size) &&
      fits(d, size)) {
    d.floppy = floppy_geometry(d);
    return d;
  }
  // A THD's geometry fills the file's whole length.
  d = disk_layout{thd::header_size, thd::sector_size,        thd::sectors,
                  thd::heads,       u16(&h[thd::cylinders]), false};
  if (got >= 2 && fits(d, size) &&
      size - thd::header_size == d.cylinders * thd::cylinder_size)
    return d;
  for (const floppy_format& f : floppy_formats)
    if (size == f.size)
      return disk_layout{0,           f.sector_size, f.sectors, f.heads,
                         f.cylinders, true,          f.size};
  // A raw hard disk: a PC-98's IPL, an IBM PC's boot record, or a volume
  // without a partition table (any floppy, a "superfloppy").
  d = disk_layout{0,   hdn::sector_size, hdn::sectors, hdn::heads, 0, false,
                  size};
  if (got >= static_cast<long>(boot_sector_size) &&
      (holds_pc98_ipl(h.data()) || boot_signed(h.data()) ||
       starts_volume(image, d, h.data())))
    return d;
  return std::nullopt;
}

bool cut_short(byte_source& image, std::int64_t size) {
  std::array<unsigned char, nhd::fields_end> h{};
  const long got = image.read_at(h.data(), h.size(), 0);
  disk_layout d;
  if (header_of(h.data(), got, d) == header_kind::none ||
      !sector_size_known(d.sector_size) || d.data_at > size)
    return false;
  return !fits(d, size) && d.size > 0;
}

disk_volumes find_volumes(byte_source& image, const disk_layout& d) {
  if (d.floppy) return {{d.data_at}};
  disk_volumes found;
  std::vector<std::int64_t>& offsets = found.offsets;
  std::array<unsigned char, boot_sector_size> s{};
  if (!read_whole(image, s.data(), s.size(), d.data_at)) return found;
  if (!holds_pc98_ipl(s.data()) && starts_volume(image, d, s.data()) &&
      !partitioned(s.data(), d))
    return {{d.data_at}};
  if (boot_signed(s.data()) && !holds_pc98_ipl(s.data())) {
    for (std::size_t i = 0; i < mbr::entry_count; ++i) {
      const unsigned char* e = &s[mbr::entries + mbr::entry_size * i];
      if (mbr::among(mbr::fat_types, e[mbr::type]))
        offsets.push_back(d.data_at +
                          u32(&e[mbr::first_sector]) * mbr::sector_size);
    }
    for (std::size_t i = 0; i < mbr::entry_count; ++i) {
      const unsigned char* e = &s[mbr::entries + mbr::entry_size * i];
      if (mbr::among(mbr::extended_types, e[mbr::type]) &&
          !add_logical_drives(image, d, u32(&e[mbr::first_sector]), offsets))
        return {{}, true};
    }
    return found;
  }
  // The PC-98's table: a partition's start counted by the image's
  // geometry, sectors from 0.
  if (d.sectors == 0 || d.heads == 0) return found;
  std::vector<unsigned char> table(d.sector_size);
  if (!read_whole(image, table.data(), table.size(), d.data_at + d.sector_size))
    return found;
  for (std::size_t at = 0; at + pc98::entry_size <= table.size() &&
                           at < pc98::most_entries * pc98::entry_size;
       at += pc98::entry_size) {
    const unsigned char* e = &table[at];
    if ((e[pc98::mid] & pc98::mid_kind) != pc98::mid_dos) continue;
    const std::int64_t cylinder = u16(&e[pc98::cylinder]);
    const std::int64_t first =
        (cylinder * d.heads + e[pc98::head]) * d.sectors + e[pc98::sector];
    offsets.push_back(d.data_at + first * d.sector_size);
  }
  return found;
}
