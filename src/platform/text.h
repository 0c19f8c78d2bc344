#ifndef RID_PLATFORM_TEXT_H_
#define RID_PLATFORM_TEXT_H_

// Text as the systems hold it: the encodings names and messages are read
// and written in, and the byte rules every name is compared and split by.

// unicode: UTF-8, which a Windows console is written in UTF-16 instead.
// romaji: the messages romanised, in ASCII, for a reader that cannot show
// Japanese.
enum class text_encoding { shift_jis, unicode, euc_jp, romaji };

// Names are compared without ASCII case, as DOS and FAT volumes compare
// them; no other letter changes.
constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first byte of a two-byte Shift_JIS character (code page 932): the
// byte after it is that character's, even where it reads as an ASCII
// letter or '\', and never a name's separator.
constexpr bool is_shift_jis_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

#endif  // RID_PLATFORM_TEXT_H_
