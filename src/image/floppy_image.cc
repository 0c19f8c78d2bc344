#include "image/floppy_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "image/little_endian.h"

namespace {

using piece = floppy_image::piece;
constexpr std::int64_t nowhere = -1;

// A D88's header: the file's size, then every track's offset, 0 where the
// track is absent; each sector has a header of its own before its data.
namespace d88 {
constexpr std::size_t file_size = 0x1C;  // u32
constexpr std::size_t tracks = 0x20;     // u32 each
constexpr std::size_t track_count = 164;
constexpr std::size_t header_size = tracks + 4 * track_count;
// The least offset a track may have: where a header of 160 tracks ends.
constexpr std::int64_t first_track_at = 0x2A0;
constexpr std::size_t sector_header = 16;
constexpr std::size_t sector_number = 2;  // u8, R
constexpr std::size_t track_sectors = 4;  // u16, the track's count
constexpr std::size_t data_size = 0x0E;   // u16
}  // namespace d88

// An NFD's header: its signature, with its zero, and the header's size,
// after which the sectors' data lies. r0 then lists every sector's id in a
// table of 163 tracks of 26 entries; r1 gives each track's header, which
// lists the track's sectors and its special reads.
namespace nfd {
constexpr char signature_r0[] = "T98FDDIMAGE.R0";
constexpr char signature_r1[] = "T98FDDIMAGE.R1";
constexpr std::size_t header_size = 0x110;  // u32
constexpr std::size_t r0_table = 0x120;
constexpr std::size_t r0_tracks = 163, r0_entries = 26;
constexpr std::size_t r1_tracks = 0x120;  // u32 each, 0 where absent
constexpr std::size_t r1_track_count = 164;
constexpr std::size_t r1_fields_end = 0x3C0;
// An entry, of a sector or of a special read.
constexpr std::size_t entry_size = 16;
// A sector's: its id, C (0xFF in r0: no sector), R and N, its data 128 << N
// bytes; in r1, how many more copies of the data follow it.
constexpr std::size_t c = 0, r = 2, n = 3, copies = 10;
constexpr unsigned char no_sector = 0xFF;
constexpr unsigned largest_n = 7;
// An r1 track's header: its sectors' count and its special reads' (u16),
// the entries after it; a special read's copies (u8) and data length (u32).
constexpr std::size_t track_sectors = 0, track_reads = 2;
constexpr std::size_t read_copies = 9, read_length = 10;
}  // namespace nfd

// The formats a DIM or a DCP holds by its media byte: every track of
// `sectors` of `sector_size` bytes, on 2 heads of `cylinders` (or more
// where more tracks are stored).
struct track_format {
  unsigned char media;
  unsigned sector_size, sectors, cylinders;
};

// A DIM's header: the media byte, a flag for each track (1: stored) and
// its signature; the stored tracks follow it, whole, in order.
namespace dim {
constexpr std::size_t media = 0, tracks = 1, track_count = 170;
constexpr std::size_t signature_at = 0xAB;
constexpr char signature[] = "DIFC HEADER  ";  // without its zero
constexpr std::int64_t header_size = 256;
constexpr track_format formats[] = {{0x00, 1024, 8, 77},   // 2HD
                                    {0x01, 1024, 9, 80},   // 2HS
                                    {0x02, 512, 15, 80},   // 2HC
                                    {0x03, 1024, 9, 80},   // 2HDE
                                    {0x09, 512, 18, 80}};  // 2HQ, 1.44 MB
}  // namespace dim

// A DCP's (a DCU's): the media byte, a flag for each track, and a byte
// that, set, says every track is stored whatever the flags.
namespace dcp {
constexpr std::size_t media = 0, tracks = 1, track_count = 160;
constexpr std::size_t all_stored = 0xA1;
constexpr std::int64_t header_size = 0xA2;
constexpr track_format formats[] = {{0x01, 1024, 8, 77},   // 2HD
                                    {0x02, 512, 15, 80},   // 2HC
                                    {0x03, 512, 18, 80},   // 2HQ, 1.44 MB
                                    {0x04, 512, 8, 80},    // 2DD, 640 KB
                                    {0x05, 512, 9, 80},    // 2DD, 720 KB
                                    {0x08, 1024, 9, 80}};  // 2HD of 9 sectors
}  // namespace dcp

// The disk's pieces in order, each joined to the one before it where it
// goes on from it in the image.
struct disk_pieces {
  std::vector<piece> list;
  std::int64_t size = 0;

  void add(std::int64_t where, std::int64_t length, unsigned copies = 0) {
    if (!list.empty()) {
      piece& last = list.back();
      const bool joined =
          where < 0 ? last.where < 0 : last.where == where - last.size;
      if (joined && copies == 0 && last.copies == 0) {
        last.size += length;
        size += length;
        return;
      }
    }
    list.push_back({size, where, length, copies});
    size += length;
  }
};

std::optional<disk_pieces> d88_disk(byte_source& image, std::int64_t size) {
  std::array<unsigned char, d88::header_size> h{};
  if (!read_whole(image, h.data(), h.size(), 0) ||
      u32(&h[d88::file_size]) != size)
    return std::nullopt;
  struct sector {
    unsigned track, number;
    std::int64_t where;
    std::uint32_t size;
  };
  std::vector<sector> sectors;
  for (unsigned track = 0; track < d88::track_count; ++track) {
    std::int64_t at = u32(&h[d88::tracks + std::size_t{4} * track]);
    if (at == 0) continue;
    if (at < d88::first_track_at || at >= size) return std::nullopt;
    // The track's first sector says how many it holds.
    unsigned count = 1;
    for (unsigned i = 0; i < count; ++i) {
      std::array<unsigned char, d88::sector_header> s{};
      if (!read_whole(image, s.data(), s.size(), at)) return std::nullopt;
      if (i == 0) count = u16(&s[d88::track_sectors]);
      const std::uint32_t length = u16(&s[d88::data_size]);
      const std::int64_t data = at + static_cast<std::int64_t>(s.size());
      if (count == 0 || count > 255 || data + length > size)
        return std::nullopt;
      sectors.push_back({track, s[d88::sector_number], data, length});
      at = data + length;
    }
  }
  if (sectors.empty()) return std::nullopt;
  // The sectors of each track one after another, by their numbers, as they
  // are found: a sector missing is no gap.
  std::stable_sort(
      sectors.begin(), sectors.end(), [](const sector& a, const sector& b) {
        return a.track != b.track ? a.track < b.track : a.number < b.number;
      });
  disk_pieces disk;
  for (const sector& s : sectors)
    if (s.size != 0) disk.add(s.where, s.size);
  return disk;
}

// A sector an NFD lists: its track, its number, its data and how many more
// copies of it follow.
struct nfd_sector {
  std::size_t track;
  unsigned number;
  std::uint32_t size;
  std::int64_t where;
  unsigned copies;
};

// r0's sectors, their data from `data` on in the table's order.
bool nfd_r0_sectors(byte_source& image, std::int64_t size, std::int64_t data,
                    std::vector<nfd_sector>& sectors) {
  std::vector<unsigned char> table(nfd::r0_tracks * nfd::r0_entries *
                                   nfd::entry_size);
  if (data < static_cast<std::int64_t>(nfd::r0_table + table.size()) ||
      !read_whole(image, table.data(), table.size(), nfd::r0_table))
    return false;
  for (std::size_t i = 0; i < nfd::r0_tracks * nfd::r0_entries; ++i) {
    const unsigned char* e = &table[i * nfd::entry_size];
    if (e[nfd::c] == nfd::no_sector) continue;
    if (e[nfd::n] > nfd::largest_n) return false;
    const std::uint32_t length = 128u << e[nfd::n];
    sectors.push_back({i / nfd::r0_entries, e[nfd::r], length, data, 0});
    data += length;
    if (data > size) return false;
  }
  return true;
}

// r1's sectors, their data from `data` on, track by track in the table's
// order: each sector and its copies, then the track's special reads.
bool nfd_r1_sectors(byte_source& image, std::int64_t size, std::int64_t data,
                    std::vector<nfd_sector>& sectors) {
  std::array<unsigned char, nfd::r1_track_count * 4> tracks{};
  if (data < static_cast<std::int64_t>(nfd::r1_fields_end) ||
      !read_whole(image, tracks.data(), tracks.size(), nfd::r1_tracks))
    return false;
  for (std::size_t track = 0; track < nfd::r1_track_count; ++track) {
    const std::int64_t at = u32(&tracks[track * 4]);
    if (at == 0) continue;
    std::array<unsigned char, nfd::entry_size> head{};
    if (at < static_cast<std::int64_t>(nfd::r1_fields_end) ||
        at + static_cast<std::int64_t>(head.size()) > data ||
        !read_whole(image, head.data(), head.size(), at))
      return false;
    const unsigned count = u16(&head[nfd::track_sectors]);
    const unsigned reads = u16(&head[nfd::track_reads]);
    if (count + reads == 0) continue;
    std::vector<unsigned char> entries(std::size_t{count + reads} *
                                       nfd::entry_size);
    const std::int64_t entries_at = at + static_cast<std::int64_t>(head.size());
    if (entries_at + static_cast<std::int64_t>(entries.size()) > data ||
        !read_whole(image, entries.data(), entries.size(), entries_at))
      return false;
    for (unsigned i = 0; i < count + reads; ++i) {
      const unsigned char* e = &entries[i * nfd::entry_size];
      if (i < count) {
        if (e[nfd::n] > nfd::largest_n) return false;
        const std::uint32_t length = 128u << e[nfd::n];
        sectors.push_back({track, e[nfd::r], length, data, e[nfd::copies]});
        data += std::int64_t{length} * (1 + e[nfd::copies]);
      } else {
        data +=
            std::int64_t{u32(&e[nfd::read_length])} * (1 + e[nfd::read_copies]);
      }
      if (data > size) return false;
    }
  }
  return true;
}

// Whether each copy of `s` reads as its first.
std::optional<bool> copies_alike(byte_source& image, const nfd_sector& s) {
  std::vector<unsigned char> first(s.size), copy(s.size);
  if (!read_whole(image, first.data(), s.size, s.where)) return std::nullopt;
  for (unsigned k = 1; k <= s.copies; ++k) {
    if (!read_whole(image, copy.data(), s.size,
                    s.where + std::int64_t{k} * s.size))
      return std::nullopt;
    if (copy != first) return false;
  }
  return true;
}

// The disk of an NFD: the first sector's size and, in its track, the
// highest number give the disk's geometry, and each sector of that size
// lies where its track and number put it. A place no sector fills, or two
// sectors of one number fill, or a sector whose copies differ, holds none
// of the disk's bytes; a sector of another size or a higher number is none
// of the disk's.
std::optional<disk_pieces> nfd_disk(byte_source& image, std::int64_t size) {
  std::array<unsigned char, nfd::header_size + 4> h{};
  if (!read_whole(image, h.data(), h.size(), 0)) return std::nullopt;
  const std::int64_t data = u32(&h[nfd::header_size]);
  std::vector<nfd_sector> found;
  if (data > size) return std::nullopt;
  if (std::memcmp(h.data(), nfd::signature_r0, sizeof nfd::signature_r0) == 0) {
    if (!nfd_r0_sectors(image, size, data, found)) return std::nullopt;
  } else if (std::memcmp(h.data(), nfd::signature_r1,
                         sizeof nfd::signature_r1) == 0) {
    if (!nfd_r1_sectors(image, size, data, found)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (found.empty()) return std::nullopt;
  const std::uint32_t sector_size = found[0].size;
  unsigned sectors = 0;
  for (const nfd_sector& s : found)
    if (s.track == found[0].track && s.size == sector_size)
      sectors = std::max(sectors, s.number);
  if (sectors == 0) return std::nullopt;
  const auto of_disk = [&](const nfd_sector& s) {
    return s.size == sector_size && s.number >= 1 && s.number <= sectors;
  };
  std::size_t tracks = 0;
  for (const nfd_sector& s : found)
    if (of_disk(s)) tracks = std::max(tracks, s.track + 1);

  struct slot {
    std::int64_t where = nowhere;
    unsigned copies = 0, count = 0;
  };
  std::vector<slot> slots(tracks * sectors);
  for (const nfd_sector& s : found) {
    if (!of_disk(s)) continue;
    slot& at = slots[s.track * sectors + s.number - 1];
    ++at.count;
    at.where = s.where;
    at.copies = s.copies;
    if (at.count == 1 && s.copies > 0) {
      auto alike = copies_alike(image, s);
      if (!alike) return std::nullopt;
      if (!*alike) at.where = nowhere;
    }
  }
  disk_pieces disk;
  for (const slot& s : slots) {
    const bool one = s.count == 1 && s.where != nowhere;
    disk.add(one ? s.where : nowhere, sector_size, one ? s.copies : 0);
  }
  return disk;
}

const track_format* format_of(unsigned char media, const track_format* begin,
                              const track_format* end) {
  const track_format* f = std::find_if(
      begin, end, [&](const track_format& t) { return t.media == media; });
  return f == end ? nullptr : f;
}

// The disk of tracks stored whole, one after another from `data`, the rest
// not at all: every track of the format's cylinders, and more where more
// are stored. The file holds the stored tracks and no more.
std::optional<disk_pieces> tracks_disk(const std::vector<bool>& stored,
                                       const track_format& f, std::int64_t data,
                                       std::int64_t size) {
  const std::int64_t track_size =
      static_cast<std::int64_t>(f.sector_size) * f.sectors;
  std::size_t tracks = std::size_t{2} * f.cylinders;
  std::int64_t held = 0;
  for (std::size_t t = 0; t < stored.size(); ++t) {
    if (!stored[t]) continue;
    tracks = std::max(tracks, t + 1);
    ++held;
  }
  if (data + held * track_size != size) return std::nullopt;
  disk_pieces disk;
  for (std::size_t t = 0; t < tracks; ++t) {
    const bool here = t < stored.size() && stored[t];
    disk.add(here ? data : nowhere, track_size);
    if (here) data += track_size;
  }
  return disk;
}

// A track's flag, 0 or 1.
std::optional<std::vector<bool>> track_flags(const unsigned char* flags,
                                             std::size_t count) {
  std::vector<bool> stored(count);
  for (std::size_t t = 0; t < count; ++t) {
    if (flags[t] > 1) return std::nullopt;
    stored[t] = flags[t] == 1;
  }
  return stored;
}

std::optional<disk_pieces> dim_disk(byte_source& image, std::int64_t size) {
  std::array<unsigned char, dim::header_size> h{};
  if (!read_whole(image, h.data(), h.size(), 0) ||
      std::memcmp(&h[dim::signature_at], dim::signature,
                  sizeof dim::signature - 1) != 0)
    return std::nullopt;
  const track_format* f = format_of(h[dim::media], std::begin(dim::formats),
                                    std::end(dim::formats));
  auto stored = track_flags(&h[dim::tracks], dim::track_count);
  if (!f || !stored) return std::nullopt;
  return tracks_disk(*stored, *f, dim::header_size, size);
}

std::optional<disk_pieces> dcp_disk(byte_source& image, std::int64_t size) {
  std::array<unsigned char, dcp::header_size> h{};
  if (!read_whole(image, h.data(), h.size(), 0)) return std::nullopt;
  const track_format* f = format_of(h[dcp::media], std::begin(dcp::formats),
                                    std::end(dcp::formats));
  auto stored = track_flags(&h[dcp::tracks], dcp::track_count);
  if (!f || !stored || h[dcp::all_stored] > 1) return std::nullopt;
  if (h[dcp::all_stored]) {
    // As many tracks as the file holds.
    const std::int64_t track_size =
        static_cast<std::int64_t>(f->sector_size) * f->sectors;
    const std::int64_t held = (size - dcp::header_size) / track_size;
    if (held < 0 || held > static_cast<std::int64_t>(dcp::track_count))
      return std::nullopt;
    std::fill(stored->begin(), stored->end(), false);
    std::fill_n(stored->begin(), held, true);
  }
  return tracks_disk(*stored, *f, dcp::header_size, size);
}

}  // namespace

std::optional<floppy_image> floppy_image::open(byte_source& image,
                                               std::int64_t size) {
  // The signatures first; a DCP, which has none, last.
  std::optional<disk_pieces> disk = nfd_disk(image, size);
  if (!disk) disk = dim_disk(image, size);
  if (!disk) disk = d88_disk(image, size);
  if (!disk) disk = dcp_disk(image, size);
  if (!disk) return std::nullopt;
  return floppy_image(image, std::move(disk->list), disk->size);
}

std::int64_t floppy_image::place(std::int64_t offset, std::size_t,
                                 std::size_t& run) const {
  auto after =
      std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                       [](std::int64_t o, const piece& p) { return o < p.at; });
  const piece& p = *(after - 1);
  const std::int64_t within = offset - p.at;
  run = static_cast<std::size_t>(p.size - within);
  return p.where < 0 ? hole : p.where + within;
}

bool floppy_image::write_at(const void* buffer, std::size_t size,
                            std::int64_t offset) {
  if (!mapped_source::write_at(buffer, size, offset)) return false;
  const auto* in = static_cast<const unsigned char*>(buffer);
  const std::int64_t end = offset + static_cast<std::int64_t>(size);
  auto p = std::upper_bound(
               pieces_.begin(), pieces_.end(), offset,
               [](std::int64_t o, const piece& q) { return o < q.at; }) -
           1;
  for (; p != pieces_.end() && p->at < end; ++p) {
    const std::int64_t from = std::max(offset, p->at);
    const std::int64_t to = std::min(end, p->at + p->size);
    for (unsigned k = 1; k <= p->copies; ++k)
      if (!under().write_at(
              in + (from - offset), static_cast<std::size_t>(to - from),
              p->where + std::int64_t{k} * p->size + (from - p->at)))
        return false;
  }
  return true;
}
