#include "core/colour_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/big_endian.h"

namespace {

// Lines whose words are longer are no colour of any of the formats.
constexpr std::size_t line_room = 256;
// Blanks only part words: a run's past the second change nothing a line
// says, and the second still tells a run from the one space of a header.
constexpr std::size_t blank_run_kept = 2;
constexpr std::size_t colours = palette_size / 3;

enum class format {
  unknown,
#define COLOUR_FORMAT(name, ...) name,
#include "core/colour_formats.def"
#undef COLOUR_FORMAT
};
enum class line_kind {
  colour,
  nothing,
  not_a_colour,
  too_large,
  too_few,  // a JASC count below 16
  too_many  // and above
};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

int digit_value(char c, int base) {
  int v = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                 : 99;
  return v < base ? v : -1;
}

// The words of a line, split at blanks.
class words {
 public:
  words(const char* line, std::size_t n) : p_(line), end_(line + n) {}
  // The next word, or false at the end of the line.
  bool next(const char*& word, std::size_t& size) {
    while (p_ < end_ && is_blank(*p_))
      ++p_;
    if (p_ == end_) return false;
    word = p_;
    while (p_ < end_ && !is_blank(*p_))
      ++p_;
    size = static_cast<std::size_t>(p_ - word);
    return true;
  }

 private:
  const char* p_;
  const char* end_;
};

// A whole word as a number in `base`; false if it is not one. Values past
// 0xffff are kept at that, which is past every limit.
bool number(const char* word, std::size_t size, int base, unsigned& value) {
  if (size == 0) return false;
  value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    int d = digit_value(word[i], base);
    if (d < 0) return false;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (value > 0xffff) value = 0xffff;
  }
  return true;
}

bool same(const char* word, std::size_t size, const char* text) {
  return size == std::strlen(text) && std::memcmp(word, text, size) == 0;
}

// Three numbers in `base`, each at most `limit`, from the words left.
line_kind three_values(words& w, int base, unsigned limit, unsigned char rgb[3],
                       bool scaled) {
  const char* word;
  std::size_t size;
  bool large = false;
  for (int c = 0; c < 3; ++c) {
    unsigned v;
    if (!w.next(word, size) || !number(word, size, base, v))
      return line_kind::not_a_colour;
    large = large || v > limit;
    rgb[c] = scaled ? nearest_level(v) : static_cast<unsigned char>(v);
  }
  return large ? line_kind::too_large : line_kind::colour;
}

// rid-show's lines as a terminal shows them: the swatch's escape sequences
// (ESC, "[", then up to a letter) and the "!" marks go.
std::size_t without_marks(char* line, std::size_t n) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (line[i] == '\033') {
      while (i < n && !((line[i] >= 'a' && line[i] <= 'z') ||
                        (line[i] >= 'A' && line[i] <= 'Z')))
        ++i;
      continue;
    }
    if (line[i] != '!') line[kept++] = line[i];
  }
  return kept;
}

// rid-show's listing, "[I] rr gg bb", or a hex colour code.
line_kind plain_line(char* line, std::size_t n, unsigned char rgb[3]) {
  n = without_marks(line, n);
  words count(line, n);
  const char* word;
  std::size_t size;
  int n_words = 0;
  while (count.next(word, size))
    ++n_words;
  words w(line, n);
  if (n_words == 0) return line_kind::nothing;
  if (n_words == 1) {
    w.next(word, size);
    unsigned v;
    // "#rgb": each digit a level as it is.
    if (size == 4 && word[0] == '#') {
      for (std::size_t c = 0; c < 3; ++c) {
        int d = digit_value(word[1 + c], 16);
        if (d < 0) return line_kind::not_a_colour;
        rgb[c] = static_cast<unsigned char>(d);
      }
      return line_kind::colour;
    }
    if (size == 7 && word[0] == '#') {
      ++word;
      --size;
    }
    if (size != 6 || !number(word, size, 16, v)) return line_kind::not_a_colour;
    for (std::size_t c = 0; c < 3; ++c) {
      number(word + 2 * c, 2, 16, v);
      rgb[c] = nearest_level(v);
    }
    return line_kind::colour;
  }
  unsigned index;
  if (n_words == 4 &&
      !(w.next(word, size) && size == 1 && number(word, size, 16, index)))
    return line_kind::not_a_colour;
  if (n_words != 3 && n_words != 4) return line_kind::not_a_colour;
  return three_values(w, 16, 0xff, rgb, false);
}

// "R G B name" in decimal; comments, and the Name: and Columns: lines.
line_kind gimp_line(const char* line, std::size_t n, unsigned char rgb[3]) {
  words w(line, n);
  const char* word;
  std::size_t size;
  if (!w.next(word, size) || word[0] == '#' || same(word, size, "Name:") ||
      same(word, size, "Columns:"))
    return line_kind::nothing;
  words values(line, n);
  return three_values(values, 10, 255, rgb, true);
}

// After "JASC-PAL": "0100", the count, then "R G B" in decimal.
line_kind jasc_line(const char* line, std::size_t n, long header_lines,
                    unsigned char rgb[3]) {
  words w(line, n);
  const char* word;
  std::size_t size;
  unsigned count;
  if (!w.next(word, size)) return line_kind::nothing;
  if (header_lines == 1)
    return same(word, size, "0100") && !w.next(word, size)
               ? line_kind::nothing
               : line_kind::not_a_colour;
  if (header_lines == 2) {
    if (!number(word, size, 10, count) || w.next(word, size))
      return line_kind::not_a_colour;
    // The count is the format's own: a palette of other than 16 colours
    // says so, whatever lines follow.
    return count < colours   ? line_kind::too_few
           : count > colours ? line_kind::too_many
                             : line_kind::nothing;
  }
  words values(line, n);
  line_kind kind = three_values(values, 10, 255, rgb, true);
  return kind == line_kind::colour && values.next(word, size)
             ? line_kind::not_a_colour
             : kind;
}

// After paint.net's ";" comments: "aarrggbb" a line, the alpha ignored, as
// the program shows no other.
line_kind paint_net_line(const char* line, std::size_t n,
                         unsigned char rgb[3]) {
  words w(line, n);
  const char* word;
  std::size_t size;
  unsigned v;
  if (!w.next(word, size) || word[0] == ';') return line_kind::nothing;
  if (size != 8 || !number(word, size, 16, v) || w.next(word, size))
    return line_kind::not_a_colour;
  for (std::size_t c = 0; c < 3; ++c) {
    number(word + 2 + 2 * c, 2, 16, v);
    rgb[c] = nearest_level(v);
  }
  return line_kind::colour;
}

class list_reader {
 public:
  explicit list_reader(file_colours& palette) : palette_(palette) {}

  // One line, without its line feed; false once the outcome is known.
  bool take(char* line, std::size_t n, bool too_long) {
    ++line_number_;
    line_ = line;
    line_size_ = n;
    if (line_number_ == 1 && n >= 3 &&
        std::memcmp(line, "\xef\xbb\xbf", 3) == 0) {
      line += 3;
      n -= 3;
    }
    words w(line, n);
    const char* word;
    std::size_t size;
    if (!w.next(word, size)) return true;
    // A GIMP palette's comments and name may run long, and paint.net's
    // comments; nothing else may.
    if (too_long && word[0] == ';' &&
        (format_ == format::unknown || format_ == format::paint_net)) {
      format_ = format::paint_net;
      return true;
    }
    if (too_long)
      return format_ == format::gimp &&
                     (word[0] == '#' || same(word, size, "Name:"))
                 ? true
                 : fail(list_fault::not_a_colour);
    if (format_ == format::unknown) {
      std::size_t end = n;
      while (end > 0 && is_blank(line[end - 1]))
        --end;
      if (end == 12 && std::memcmp(line, "GIMP Palette", 12) == 0) {
        format_ = format::gimp;
        return true;
      }
      if (end == 8 && std::memcmp(line, "JASC-PAL", 8) == 0) {
        format_ = format::jasc;
        return true;
      }
      format_ = word[0] == ';' ? format::paint_net : format::plain;
    }
    unsigned char rgb[3];
    line_kind kind = format_ == format::plain  ? plain_line(line, n, rgb)
                     : format_ == format::gimp ? gimp_line(line, n, rgb)
                     : format_ == format::paint_net
                         ? paint_net_line(line, n, rgb)
                         : jasc_line(line, n, jasc_header_++, rgb);
    switch (kind) {
      case line_kind::nothing:
        return true;
      case line_kind::not_a_colour:
        return fail(list_fault::not_a_colour);
      case line_kind::too_large:
        return fail(list_fault::too_large);
      case line_kind::too_few:
        return fail(list_fault::too_few);
      case line_kind::too_many:
        return fail(list_fault::too_many);
      case line_kind::colour:
        break;
    }
    if (count_ == colours) {
      outcome_ = {list_fault::too_many, 0, {}};
      return false;
    }
    std::memcpy(&palette_.bytes[3 * count_++], rgb, 3);
    return true;
  }

  list_outcome end() {
    if (outcome_.fault == list_fault::none && count_ < colours)
      outcome_.fault = list_fault::too_few;
    return outcome_;
  }

 private:
  // The line is quoted as ASCII, which every encoding of the messages
  // holds: the file's own encoding is not known.
  bool fail(list_fault fault) {
    outcome_ = {fault, line_number_, {}};
    std::size_t from = 0, to = line_size_;
    while (from < to && is_blank(line_[from]))
      ++from;
    while (to > from && (line_[to - 1] == '\r' || is_blank(line_[to - 1])))
      --to;
    for (std::size_t i = 0; from + i < to && i + 1 < quote_room; ++i) {
      const char c = line_[from + i];
      outcome_.text[i] = is_blank(c) ? ' ' : c > ' ' && c <= '~' ? c : '?';
    }
    return false;
  }

  file_colours& palette_;
  const char* line_ = nullptr;
  std::size_t line_size_ = 0;
  format format_ = format::unknown;
  long jasc_header_ = 1;
  long line_number_ = 0;
  std::size_t count_ = 0;
  list_outcome outcome_;
};

// The bytes of a binary file in turn, from what was read already on.
class byte_stream {
 public:
  byte_stream(os_file file, const char* read, std::size_t n)
      : file_(file), n_(n) {
    std::memcpy(chunk_, read, n);
  }
  // The next `n` bytes; false at the end or if they cannot be read.
  bool take(unsigned char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (at_ == n_) {
        long got = read_next(file_, chunk_, sizeof chunk_);
        if (got <= 0) {
          unreadable_ = got < 0;
          return false;
        }
        n_ = static_cast<std::size_t>(got);
        at_ = 0;
      }
      out[i] = static_cast<unsigned char>(chunk_[at_++]);
    }
    return true;
  }
  bool skip(unsigned long n) {
    unsigned char b;
    for (; n > 0; --n)
      if (!take(&b, 1)) return false;
    return true;
  }
  bool unreadable() const { return unreadable_; }

 private:
  os_file file_;
  char chunk_[512];
  std::size_t n_;
  std::size_t at_ = 0;
  bool unreadable_ = false;
};

// An Adobe Swatch Exchange file, after its "ASEF": big-endian blocks, of
// which the colour entries count and the groups' starts and ends do not.
// Only RGB entries give the program's colours exactly; a level is the
// nearest to the float's 0-255 value.
list_outcome read_ase(byte_stream& in, file_colours& palette) {
  // Cut short, or a block shorter than what it holds: no file as the
  // format writes one.
  const list_outcome cut = {list_fault::not_a_colour, 0};
  unsigned char head[8];
  if (!in.take(head, 8) || be16(head) != 1) return cut;
  unsigned long blocks = be32(head + 4);
  std::size_t count = 0;
  for (unsigned long b = 0; b < blocks; ++b) {
    unsigned char block[6];
    if (!in.take(block, 6)) return cut;
    unsigned long length = be32(block + 2);
    if (be16(block) != 1) {
      if (!in.skip(length)) return cut;
      continue;
    }
    unsigned char name[2];
    unsigned char model[4];
    if (length < 6 || !in.take(name, 2)) return cut;
    unsigned long name_bytes = 2UL * be16(name);
    if (length < 6 + name_bytes || !in.skip(name_bytes) || !in.take(model, 4))
      return cut;
    if (std::memcmp(model, "RGB ", 4) != 0) return {list_fault::not_rgb, 0};
    unsigned char values[12];
    if (length < 18 + name_bytes || !in.take(values, 12) ||
        !in.skip(length - 18 - name_bytes))
      return cut;
    if (count == colours) return {list_fault::too_many, 0};
    for (std::size_t c = 0; c < 3; ++c) {
      const std::uint32_t bits = be32(values + 4 * c);
      const list_fault f = swatch_level(bits, palette.bytes[3 * count + c]);
      if (f != list_fault::none) return {f, 0};
    }
    ++count;
  }
  return {count < colours ? list_fault::too_few : list_fault::none, 0};
}

// A swatch's float v is the 0-255 value v*255, rounded, and so the level
// k from 1 to 15 once v*510 reaches 34k - 17. As floats multiply, that is
// from the float nearest each edge (2k - 1)/30 on: the product rounds one
// just short of it, as for 17/30, up onto the edge.
constexpr std::uint32_t level_edges[] = {
    0x3D088889, 0x3DCCCCCD, 0x3E2AAAAB, 0x3E6EEEEF, 0x3E99999A,
    0x3EBBBBBC, 0x3EDDDDDE, 0x3F000000, 0x3F111111, 0x3F222222,
    0x3F333333, 0x3F444444, 0x3F555555, 0x3F666666, 0x3F777777,
};

}  // namespace

list_fault swatch_level(std::uint32_t bits, unsigned char& level) {
  constexpr std::uint32_t sign = 0x80000000, infinity = 0x7F800000,
                          one = 0x3F800000;
  if (bits == sign) bits = 0;  // -0 is 0
  // Positive floats order as their bits; a NaN's, or a float's below 0,
  // lie past infinity's, and are no level.
  if (bits > infinity) return list_fault::not_a_colour;
  if (bits > one) return list_fault::too_large;
  unsigned char k = 0;
  while (k < brightest && bits >= level_edges[k])
    ++k;
  level = k;
  return list_fault::none;
}

message refusal_of(list_fault fault) {
  switch (fault) {
    case list_fault::unreadable:
      return message::unreadable;
    case list_fault::not_a_colour:
      return message::not_a_colour;
    case list_fault::too_large:
      return message::value_too_large;
    case list_fault::too_few:
      return message::too_few_colours;
    case list_fault::not_rgb:
      return message::not_rgb;
    case list_fault::too_many:
    case list_fault::none:
      break;
  }
  return message::too_many_colours;
}

namespace {

// UTF-16 text, as Notepad's "Unicode" and PowerShell 5.1's redirection
// write it, told by its byte-order mark, turned into UTF-8 a piece at a
// time: a code unit or a surrogate pair split between two pieces waits
// for the next.
class utf16_text {
 public:
  // Whether `bytes` begin with a UTF-16 byte-order mark, which is then
  // skipped.
  bool starts(const char*& bytes, std::size_t& n) {
    if (n < 2) return false;
    const auto a = static_cast<unsigned char>(bytes[0]),
               b = static_cast<unsigned char>(bytes[1]);
    if (!((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))) return false;
    big_endian_ = a == 0xFE;
    bytes += 2;
    n -= 2;
    return true;
  }
  // The UTF-8 of `n` more bytes into `out`, which holds 2 * n + 4; its
  // size.
  std::size_t decode(const char* bytes, std::size_t n, char* out) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!have_odd_) {
        odd_ = static_cast<unsigned char>(bytes[i]);
        have_odd_ = true;
        continue;
      }
      have_odd_ = false;
      const auto next = static_cast<unsigned char>(bytes[i]);
      const unsigned long unit =
          big_endian_ ? (odd_ << 8 | next) : (next << 8 | odd_);
      used += put(unit, out + used);
    }
    return used;
  }

 private:
  std::size_t put(unsigned long unit, char* out) {
    if (unit >= 0xD800 && unit < 0xDC00) {
      high_ = unit;
      return 0;
    }
    unsigned long c = unit;
    if (unit >= 0xDC00 && unit < 0xE000)
      c = high_ ? 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD;
    high_ = 0;
    return utf8(c, out);
  }
  static std::size_t utf8(unsigned long c, char* out) {
    if (c < 0x80) {
      out[0] = static_cast<char>(c);
      return 1;
    }
    if (c < 0x800) {
      out[0] = static_cast<char>(0xC0 | c >> 6);
      out[1] = static_cast<char>(0x80 | (c & 0x3F));
      return 2;
    }
    if (c < 0x10000) {
      out[0] = static_cast<char>(0xE0 | c >> 12);
      out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out[2] = static_cast<char>(0x80 | (c & 0x3F));
      return 3;
    }
    out[0] = static_cast<char>(0xF0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
  }

  bool big_endian_ = false;
  bool have_odd_ = false;
  unsigned long odd_ = 0;
  unsigned long high_ = 0;
};

}  // namespace

list_outcome read_colour_list(os_file list, file_colours& palette) {
  list_reader reader(palette);
  bool first = true;
  char line[line_room];
  std::size_t used = 0;
  std::size_t blanks = 0;  // the blanks that end the line so far
  bool too_long = false;
  char chunk[512];
  utf16_text utf16;
  bool is_utf16 = false;
  char decoded[2 * sizeof chunk + 4];
  for (;;) {
    long got = read_next(list, chunk, sizeof chunk);
    if (got < 0) return {list_fault::unreadable, 0};
    const char* text = chunk;
    auto n = static_cast<std::size_t>(got);
    if (first && is_swatch_file(chunk, n)) {
      byte_stream in(list, chunk + 4, n - 4);
      list_outcome o = read_ase(in, palette);
      return in.unreadable() ? list_outcome{list_fault::unreadable, 0} : o;
    }
    if (first) is_utf16 = utf16.starts(text, n);
    first = false;
    if (is_utf16) {
      n = utf16.decode(text, n, decoded);
      text = decoded;
    }
    for (std::size_t i = 0; i < n; ++i) {
      char c = text[i];
      if (c == '\n') {
        if (!reader.take(line, used, too_long)) return reader.end();
        used = 0;
        blanks = 0;
        too_long = false;
        continue;
      }
      blanks = is_blank(c) ? blanks + 1 : 0;
      if (blanks > blank_run_kept) continue;
      if (used < sizeof line)
        line[used++] = c;
      else
        too_long = true;
    }
    if (got < static_cast<long>(sizeof chunk)) break;
  }
  if (used > 0 || too_long) reader.take(line, used, too_long);
  return reader.end();
}

bool is_swatch_file(const char* head, std::size_t n) {
  return n >= 4 && std::memcmp(head, "ASEF", 4) == 0;
}

bool read_colour_code(const char* code, unsigned char rgb[3]) {
  char line[line_room];
  const std::size_t n = std::strlen(code);
  if (n > sizeof line) return false;
  std::copy(code, code + n, line);
  // One word alone: a listing's line of three or four is no code.
  words w(line, n);
  const char* word;
  std::size_t size;
  const bool one = w.next(word, size) && !w.next(word, size);
  return one && plain_line(line, n, rgb) == line_kind::colour;
}
