#ifndef RID_IMAGE_FAT_LAYOUT_H_
#define RID_IMAGE_FAT_LAYOUT_H_

// Where a FAT volume keeps its fields, and the marks they hold: the boot
// sector's jump and BPB, the FAT's entries and a folder's entries, long
// names' parts among them, by their offsets.

#include <cstddef>
#include <cstdint>

// The BPB, in the boot sector, after a jump over it: EB xx 90 or E9 xx xx.
// Where a 16-bit count is 0, its 32-bit field holds it.
namespace bpb {
constexpr unsigned char jump_short = 0xEB, nop = 0x90, jump_near = 0xE9;
constexpr std::size_t sector_size = 0x0B;       // u16, bytes
constexpr std::size_t cluster_sectors = 0x0D;   // u8
constexpr std::size_t reserved_sectors = 0x0E;  // u16, the boot sector's too
constexpr std::size_t fats = 0x10;              // u8
constexpr std::size_t root_entries = 0x11;      // u16, 0 on FAT32
constexpr std::size_t sectors = 0x13;           // u16, the volume's
constexpr std::size_t media = 0x15;             // u8
constexpr std::size_t fat_sectors = 0x16;       // u16, 0 on FAT32
constexpr std::size_t sectors_32 = 0x20;        // u32
constexpr std::size_t fat_sectors_32 = 0x24;    // u32, FAT32
constexpr std::size_t fat32_flags = 0x28;       // u16, FAT32
constexpr std::size_t root_cluster = 0x2C;      // u32, FAT32
// The boot sector's first bytes, which hold every field above.
constexpr std::size_t size = 64;
// FAT32's flags: with this bit set only one FAT is in use, the one the low
// bits number; clear, every FAT mirrors the first.
constexpr unsigned one_fat = 0x80, active_fat = 0x0F;
}  // namespace bpb

namespace fat {
// The least entry that ends a chain, in a FAT of `bits` 12, 16 or 32; the
// entries above it are end marks too.
constexpr std::uint32_t end_of_chain(int bits) {
  return bits == 12 ? 0xFF8 : bits == 16 ? 0xFFF8 : 0x0FFFFFF8;
}
// A FAT32 entry's cluster: its top 4 bits are reserved.
constexpr std::uint32_t cluster_mask_32 = 0x0FFFFFFF;
// Entries 0 and 1 as DOS formats them: the media byte, then every bit set.
constexpr unsigned char reserved_fill = 0xFF;
}  // namespace fat

// A folder's entry.
namespace dir_entry {
constexpr std::size_t size = 32;
constexpr std::size_t name = 0;                 // 8 bytes, padded with spaces
constexpr std::size_t extension = 8;            // 3 bytes, padded with spaces
constexpr std::size_t name_size = 11;           // name and extension
constexpr std::size_t attributes = 11;          // u8, attribute::
constexpr std::size_t first_cluster_high = 20;  // u16, FAT32
constexpr std::size_t first_cluster = 26;       // u16
constexpr std::size_t file_size = 28;           // u32
// Marks in the name's first byte: no entries from this one on; an entry
// deleted; a name whose first byte is E5, a Shift_JIS lead byte.
constexpr unsigned char end_of_folder = 0x00;
constexpr unsigned char deleted = 0xE5;
constexpr unsigned char lead_e5 = 0x05;
}  // namespace dir_entry

// An entry's attributes, the bits that tell what it is.
namespace attribute {
// A volume's label; a part of a long name carries it too, with the
// read-only (01), hidden (02) and system (04) bits, and no others of these.
constexpr unsigned volume_label = 0x08;
constexpr unsigned folder = 0x10;
constexpr unsigned long_name = 0x0F, long_name_mask = 0x3F;
}  // namespace attribute

// A part of a long name: an entry of the long name attributes before the
// 8.3 entry it names, 13 UTF-16 characters of it. The parts come last
// first, numbered down to 1, each with the checksum of the 8.3 name.
namespace long_name {
constexpr std::size_t number = 0;  // u8, from 1; with `last` on the first
constexpr unsigned last = 0x40, number_mask = 0x1F;
constexpr unsigned most_parts = 20;
constexpr std::size_t checksum = 13;  // u8
// Where its characters lie, u16 each; a name shorter than its parts ends
// with a 0, then FFFF.
constexpr std::size_t characters[] = {1,  3,  5,  7,  9,  14, 16,
                                      18, 20, 22, 24, 28, 30};
constexpr std::size_t part_size = sizeof characters / sizeof characters[0];
// The checksum of an 8.3 entry's 11 name bytes, as they are stored.
constexpr unsigned char checksum_of(const unsigned char* name) {
  unsigned char sum = 0;
  for (std::size_t i = 0; i < dir_entry::name_size; ++i)
    sum = static_cast<unsigned char>(((sum & 1) << 7) + (sum >> 1) + name[i]);
  return sum;
}
}  // namespace long_name

#endif  // RID_IMAGE_FAT_LAYOUT_H_
