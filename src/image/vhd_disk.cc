#include "image/vhd_disk.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/big_endian.h"

namespace {

// The footer, the file's last 512 bytes (a dynamic VHD keeps a copy at 0).
namespace footer {
constexpr char signature[] = "conectix";  // without its zero
constexpr std::size_t version = 0x0C;     // u32, 1.x
constexpr std::size_t header_at = 0x10;   // u64, a dynamic VHD's header
constexpr std::size_t disk_size = 0x30;   // u64, the current size
constexpr std::size_t disk_type = 0x3C;   // u32
constexpr std::size_t checksum = 0x40;    // u32
constexpr std::int64_t size = 512;
constexpr std::uint32_t fixed = 2, dynamic = 3, differencing = 4;
}  // namespace footer

// A dynamic VHD's header, and its table of blocks: each block's first
// sector in the file, where its bitmap lies and then its data.
namespace header {
constexpr char signature[] = "cxsparse";  // without its zero
constexpr std::size_t table_at = 0x10;    // u64
constexpr std::size_t version = 0x18;     // u32, 1.x
constexpr std::size_t table_entries = 0x1C;
constexpr std::size_t block_size = 0x20;  // u32, a power of 2
constexpr std::size_t checksum = 0x24;    // u32
constexpr std::size_t size = 1024;
constexpr std::uint32_t not_stored = 0xFFFFFFFF;
}  // namespace header

// The sector the table and the bitmaps count in.
constexpr std::int64_t sector = 512;

// A footer's or a header's checksum: the complement of its bytes' sum,
// the checksum's own counted as zeros.
bool checksum_holds(const unsigned char* p, std::size_t size,
                    std::size_t field) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < size; ++i)
    if (i < field || i >= field + 4) sum += p[i];
  return ~sum == be32(p + field);
}

bool version_1(const unsigned char* field) {
  return be32(field) >> 16 == 1;
}

// The footer of `image`, where its last 512 bytes are a VHD's.
std::optional<std::array<unsigned char, footer::size>> footer_of(
    byte_source& image, std::int64_t size) {
  std::array<unsigned char, footer::size> f{};
  if (size < footer::size ||
      !read_whole(image, f.data(), f.size(), size - footer::size) ||
      std::memcmp(f.data(), footer::signature, sizeof footer::signature - 1) !=
          0 ||
      !version_1(&f[footer::version]) ||
      !checksum_holds(f.data(), f.size(), footer::checksum))
    return std::nullopt;
  return f;
}

// A bitmap's bytes in the file, whole sectors, for a block of `size`.
std::int64_t bitmap_size(std::uint32_t block_size) {
  const std::int64_t bytes = (block_size / sector + 7) / 8;
  return (bytes + sector - 1) / sector * sector;
}

}  // namespace

std::optional<vhd_disk> vhd_disk::open(byte_source& image, std::int64_t size) {
  auto f = footer_of(image, size);
  if (!f) return std::nullopt;
  const std::uint64_t disk = be64(&(*f)[footer::disk_size]);
  // What lies before the footer.
  const auto body = static_cast<std::uint64_t>(size - footer::size);
  const std::uint32_t type = be32(&(*f)[footer::disk_type]);
  if (disk == 0 || (type != footer::fixed && type != footer::dynamic))
    return std::nullopt;
  // A fixed VHD is the disk, the footer after it.
  if (type == footer::fixed) {
    if (disk > body) return std::nullopt;
    return vhd_disk(image, static_cast<std::int64_t>(disk), 0, {});
  }

  std::array<unsigned char, header::size> h{};
  const std::uint64_t header_at = be64(&(*f)[footer::header_at]);
  if (header_at > body || body - header_at < h.size() ||
      !read_whole(image, h.data(), h.size(),
                  static_cast<std::int64_t>(header_at)) ||
      std::memcmp(h.data(), header::signature, sizeof header::signature - 1) !=
          0 ||
      !version_1(&h[header::version]) ||
      !checksum_holds(h.data(), h.size(), header::checksum))
    return std::nullopt;
  const std::uint32_t block_size = be32(&h[header::block_size]);
  if (block_size < sector || (block_size & (block_size - 1)) != 0)
    return std::nullopt;
  const std::uint64_t count = (disk + block_size - 1) / block_size;
  const std::uint64_t table_at = be64(&h[header::table_at]);
  if (count > be32(&h[header::table_entries]) || table_at > body ||
      (body - table_at) / 4 < count)
    return std::nullopt;
  std::vector<unsigned char> table(static_cast<std::size_t>(count) * 4);
  if (!read_whole(image, table.data(), table.size(),
                  static_cast<std::int64_t>(table_at)))
    return std::nullopt;
  // Each block stored lies whole before the footer.
  std::vector<std::uint32_t> blocks(static_cast<std::size_t>(count));
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    blocks[b] = be32(&table[b * 4]);
    if (blocks[b] == header::not_stored) continue;
    const std::uint64_t used = std::min<std::uint64_t>(
        block_size, disk - b * std::uint64_t{block_size});
    const std::uint64_t end =
        blocks[b] * std::uint64_t{sector} + bitmap_size(block_size) + used;
    if (end > body) return std::nullopt;
  }
  return vhd_disk(image, static_cast<std::int64_t>(disk), block_size,
                  std::move(blocks));
}

bool vhd_disk::differencing(byte_source& image, std::int64_t size) {
  auto f = footer_of(image, size);
  return f && be32(&(*f)[footer::disk_type]) == footer::differencing;
}

bool vhd_disk::read_bitmap(std::size_t block) const {
  if (bitmap_of_ == block) return true;
  const std::int64_t sectors = block_size_ / sector;
  bitmap_.resize(static_cast<std::size_t>((sectors + 7) / 8));
  bitmap_of_ = SIZE_MAX;
  if (!read_whole(under(), bitmap_.data(), bitmap_.size(),
                  blocks_[block] * sector))
    return false;
  bitmap_of_ = block;
  // Its bits past the block's sectors, where it has fewer than 8, are
  // not looked at.
  const unsigned last = sectors >= 8 ? 0xFF : 0xFF00u >> sectors & 0xFF;
  const bool all = std::all_of(bitmap_.begin(), bitmap_.end() - 1,
                               [](unsigned char b) { return b == 0xFF; }) &&
                   (bitmap_.back() & last) == last;
  written_[block] = all ? whole : in_part;
  return true;
}

std::int64_t vhd_disk::place(std::int64_t offset, std::size_t wanted,
                             std::size_t& run) const {
  if (block_size_ == 0) {
    run = static_cast<std::size_t>(
        std::min<std::uint64_t>(size() - offset, wanted));
    return offset;
  }
  const auto block = static_cast<std::size_t>(offset / block_size_);
  const std::int64_t within = offset % block_size_;
  run = static_cast<std::size_t>(block_size_ - within);
  if (blocks_[block] == header::not_stored) return hole;
  if (written_[block] == unread && !read_bitmap(block)) return unreadable;
  const std::int64_t data =
      blocks_[block] * sector + bitmap_size(block_size_) + within;
  if (written_[block] == whole) return data;
  if (!read_bitmap(block)) return unreadable;
  // The sectors from this one on that are written, or not, as it is.
  const auto written = [&](std::int64_t s) {
    return (bitmap_[static_cast<std::size_t>(s / 8)] >> (7 - s % 8) & 1) != 0;
  };
  std::int64_t s = within / sector;
  const bool here = written(s);
  std::int64_t n = sector - within % sector;
  while (static_cast<std::uint64_t>(n) < wanted && ++s < block_size_ / sector &&
         written(s) == here)
    n += sector;
  run = static_cast<std::size_t>(n);
  return here ? data : hole;
}
