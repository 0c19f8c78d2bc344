/*
 * Converts names between Shift_JIS, EUC-JP, UTF-8 and UTF-16, mostly by way of Shift_JIS.
 * from_shift_jis indexes the table of two-byte characters directly, while to_shift_jis searches it
 * for UTF-8 input and uses arithmetic alone for EUC-JP; from_unicode and to_unicode build on those
 * two. No function reports failure: what cannot be converted leaves a replacement character in the
 * result.
 */
#include "image/shift_jis.h"

#include <cstddef>
#include <cstdint>

namespace {

// Each two-byte character's Unicode, 0 for a pair that is none: a row for
// each first byte (81-9F, E0-FC), a column for each second (40-7E, 80-FC).
// Made by the build from iconv's CP932 (cmake/shift-jis-table.cmake).
constexpr std::size_t rows = 60, columns = 188;
constexpr std::uint16_t unicode_of[rows][columns] = {
#include "shift_jis_table.inc"
};

bool is_trail(unsigned char c) {
  return c >= 0x40 && c <= 0xFC && c != 0x7F;
}
// A half-width katakana, one byte: U+FF61 to U+FF9F.
bool is_kana(unsigned char c) {
  return c >= 0xA1 && c <= 0xDF;
}

// Takes only 81-9F or E0-FC, as other bytes would index outside the table. The first range fills
// rows 0 to 30, so E0 lands on row 31 and FC on 59, the last.
std::size_t row_of(unsigned char lead) {
  return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31;
}
// 7F is no second byte, so 7E gives column 62 and 80 gives 63, without a gap.
std::size_t column_of(unsigned char trail) {
  return trail <= 0x7E ? trail - 0x40u : trail - 0x80u + 63;
}

void put_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A pair as EUC-JP's two bytes, JIS X 0208's row and cell with the high
// bit set; false past its 94 rows (the extensions of lead F0 and on).
bool euc_of(unsigned char lead, unsigned char trail, std::string& out) {
  // One first byte covers two rows of 94 cells. For 88 9F, row starts at 15 and cell at 95, which
  // carries over to row 16, cell 1, written as B0 A1.
  unsigned row = (lead - (lead >= 0xE0 ? 0xC1u : 0x81u)) * 2 + 1;
  unsigned cell = trail - (trail >= 0x80 ? 0x41u : 0x40u) + 1;
  if (cell > 94) {
    cell -= 94;
    ++row;
  }
  // Returns before anything is appended, so the caller can put '?' in the pair's place.
  if (row > 94) return false;
  out += static_cast<char>(0xA0 + row);
  out += static_cast<char>(0xA0 + cell);
  return true;
}

// The pair of the character `c`, the first in the table's order; 0 where
// Shift_JIS has none.
unsigned pair_of(std::uint32_t c) {
  // A scan of the whole table for each character, which suits short names.
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t k = 0; k < columns; ++k)
      if (unicode_of[r][k] == c) {
        // Undoes row_of and column_of: row 31 gives first byte E0, column 63 gives second byte 80.
        const unsigned lead = r < 31 ? 0x81 + r : 0xE0 + r - 31;
        const unsigned trail = k < 63 ? 0x40 + k : 0x80 + k - 63;
        return lead << 8 | trail;
      }
  return 0;
}

void put_pair(std::string& out, unsigned pair) {
  if (pair == 0) {
    out += '?';
    return;
  }
  out += static_cast<char>(pair >> 8);
  out += static_cast<char>(pair & 0xFF);
}

}  // namespace

std::string from_shift_jis(std::string_view stored, text_encoding to) {
  if (to == text_encoding::shift_jis) return std::string(stored);
  std::string out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto c = static_cast<unsigned char>(stored[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (is_kana(c) && to == text_encoding::unicode) {
      put_utf8(out, 0xFF61u + (c - 0xA1u));
    } else if (is_kana(c) && to == text_encoding::euc_jp) {
      // EUC-JP writes a half-width katakana as 8E followed by the same byte that Shift_JIS uses.
      out += '\x8E';
      out += static_cast<char>(c);
    } else if (is_shift_jis_lead(c) && i + 1 < stored.size() &&
               is_trail(static_cast<unsigned char>(stored[i + 1]))) {
      // Both bytes are consumed only once the second has proved valid. Otherwise the first alone
      // becomes '?' and the next byte is read afresh.
      const auto trail = static_cast<unsigned char>(stored[++i]);
      const std::uint16_t u = unicode_of[row_of(c)][column_of(trail)];
      if (u != 0 && to == text_encoding::unicode)
        put_utf8(out, u);
      else if (u == 0 || to != text_encoding::euc_jp || !euc_of(c, trail, out))
        out += '?';
    } else {
      out += '?';
    }
  }
  return out;
}

std::string to_shift_jis(std::string_view name, text_encoding from) {
  if (from == text_encoding::shift_jis || from == text_encoding::romaji)
    return std::string(name);
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (from == text_encoding::euc_jp) {
      // A missing second byte counts as 0, which fails both tests below and gives '?'.
      const auto next =
          i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
      ++i;
      if (c == 0x8E && is_kana(next)) {
        out += static_cast<char>(next);
      } else if (c >= 0xA1 && c <= 0xFE && next >= 0xA1 && next <= 0xFE) {
        // Row and cell back to the pair.
        const unsigned row = c - 0xA0u, cell = next - 0xA0u;
        // The reverse of euc_of: B0 A1 is row 16, cell 1, giving first byte 88 and second byte 9F.
        // Row 62 ends at 9F and row 63 starts at E0.
        const unsigned lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
        unsigned trail = row & 1 ? cell + 0x3F : cell + 0x9E;
        // Steps over 7F in odd rows: cell 63 gives 7E, cell 64 gives 80.
        if (row & 1 && trail >= 0x7F) ++trail;
        put_pair(out, lead << 8 | trail);
      } else {
        out += '?';
      }
    } else {
      // UTF-8: a character of up to three bytes (Shift_JIS has none past
      // U+FFFF).
      std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      std::uint32_t u = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
      // Stops at the end of the name, so a character cut short is looked up with the bits it has.
      for (std::size_t k = 1; k < n && i + 1 < name.size(); ++k)
        u = u << 6 | (static_cast<unsigned char>(name[++i]) & 0x3F);
      // A continuation byte with no first byte before it.
      if (n == 1)
        out += '?';
      else if (u >= 0xFF61 && u <= 0xFF9F)
        out += static_cast<char>(0xA1 + (u - 0xFF61));
      else
        put_pair(out, pair_of(u));
    }
  }
  return out;
}

std::string from_utf16(std::u16string_view stored) {
  std::string out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::uint32_t c = stored[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    // Joins a surrogate pair and consumes its second half: D83D DE00 becomes 10000 + F400 + 200 =
    // 1F600, all in hexadecimal.
    if (high && i + 1 < stored.size() && stored[i + 1] >= 0xDC00 &&
        stored[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (stored[++i] - 0xDC00u);
    else if (high || low)
      c = 0xFFFD;
    put_utf8(out, c);
  }
  return out;
}

std::string from_unicode(std::string_view name, text_encoding to) {
  switch (to) {
    case text_encoding::unicode:
      return std::string(name);
    case text_encoding::shift_jis:
      return to_shift_jis(name, text_encoding::unicode);
    case text_encoding::euc_jp:
      // Going through Shift_JIS limits the result to characters that both encodings hold.
      return from_shift_jis(to_shift_jis(name, text_encoding::unicode), to);
    case text_encoding::romaji:
      break;
  }
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Continuation bytes, 80 to BF, add nothing, so a character of several bytes yields a single
    // '?'.
    if (c < 0x80)
      out += static_cast<char>(c);
    else if (c >= 0xC0)  // a character's first byte
      out += '?';
  }
  return out;
}

std::string to_unicode(std::string_view name, text_encoding from) {
  if (from == text_encoding::unicode) return std::string(name);
  return from_shift_jis(to_shift_jis(name, from), text_encoding::unicode);
}
