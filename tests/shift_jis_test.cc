// Names as a volume stores them in Shift_JIS, as the programs print them in
// each encoding, and back as they are typed.

#include "image/shift_jis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct name_case {
  const char* stored;  // Shift_JIS
  const char* utf8;
  const char* euc_jp;
  const char* romaji;
  bool typed_back;  // the UTF-8 typed gives the stored bytes again
};

// ゲーム (the second byte of ー is '['), ソ (its second byte is '\'), a
// half-width katakana, NEC's ① (row 13, as EUC-JP's extensions have it),
// the last kanji of level 1's leads (9F FC, row 62) and level 2's first,
// last of a lead and last of all (E0 40, E0 9F, EA A4: rows 63, 64 and 84),
// IBM's ⅰ (past EUC-JP's 94 rows, and typed back as NEC's copy of it,
// EE EF, which Shift_JIS lists first), and a pair that is no character.
const name_case cases[] = {
    {"GAME", "GAME", "GAME", "GAME", true},
    {"\x83\x51\x81\x5B\x83\x80", "ゲーム", "\xA5\xB2\xA1\xBC\xA5\xE0", "???",
     true},
    {"\x83\x5C", "ソ", "\xA5\xBD", "?", true},
    {"\xB1X", "ｱX", "\x8E\xB1X", "?X", true},
    {"\x87\x40", "①", "\xAD\xA1", "?", true},
    {"\x9F\xFC", "滌", "\xDE\xFE", "?", true},
    {"\xE0\x40", "漾", "\xDF\xA1", "?", true},
    {"\xE0\x9F", "燹", "\xE0\xA1", "?", true},
    {"\xEA\xA4", "熙", "\xF4\xA6", "?", true},
    {"\xFA\x40", "ⅰ", "?", "?", false},
    {"\x85\x40", "?", "?", "?", false},
};

TEST(shift_jis, names_are_shown_in_each_encoding) {
  for (const name_case& c : cases) {
    EXPECT_EQ(from_shift_jis(c.stored, text_encoding::unicode), c.utf8);
    EXPECT_EQ(from_shift_jis(c.stored, text_encoding::euc_jp), c.euc_jp);
    EXPECT_EQ(from_shift_jis(c.stored, text_encoding::romaji), c.romaji);
    EXPECT_EQ(from_shift_jis(c.stored, text_encoding::shift_jis), c.stored);
  }
}

TEST(shift_jis, names_typed_come_back_as_stored) {
  for (const name_case& c : cases) {
    if (!c.typed_back) continue;
    EXPECT_EQ(to_shift_jis(c.utf8, text_encoding::unicode), c.stored) << c.utf8;
    EXPECT_EQ(to_shift_jis(c.euc_jp, text_encoding::euc_jp), c.stored)
        << c.utf8;
  }
  EXPECT_EQ(to_shift_jis("ⅰ", text_encoding::unicode), "\xEE\xEF");
  // What Shift_JIS cannot write matches no stored name.
  EXPECT_EQ(to_shift_jis("한/VQ.EXE", text_encoding::unicode), "?/VQ.EXE");
  EXPECT_EQ(to_shift_jis("\xF0\x9F\x98\x80", text_encoding::unicode), "?");
}

}  // namespace
