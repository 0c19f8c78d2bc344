#include "core/colour_list.h"

#include <cstring>

namespace {

// Lines whose words are longer are no colour of any of the formats.
constexpr std::size_t line_room = 256;
// Blanks only part words: a run's past the second change nothing a line
// says, and the second still tells a run from the one space of a header.
constexpr std::size_t blank_run_kept = 2;
constexpr std::size_t colours = palette_size / 3;

enum class format { unknown, plain, gimp, jasc };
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

class list_reader {
 public:
  explicit list_reader(file_colours& palette) : palette_(palette) {}

  // One line, without its line feed; false once the outcome is known.
  bool take(char* line, std::size_t n, bool too_long) {
    ++line_number_;
    if (line_number_ == 1 && n >= 3 &&
        std::memcmp(line, "\xef\xbb\xbf", 3) == 0) {
      line += 3;
      n -= 3;
    }
    words w(line, n);
    const char* word;
    std::size_t size;
    if (!w.next(word, size)) return true;
    // A GIMP palette's comments and name may run long; nothing else may.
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
      format_ = format::plain;
    }
    unsigned char rgb[3];
    line_kind kind = format_ == format::plain ? plain_line(line, n, rgb)
                     : format_ == format::gimp
                         ? gimp_line(line, n, rgb)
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
      outcome_ = {list_fault::too_many, 0};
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
  bool fail(list_fault fault) {
    outcome_ = {fault, line_number_};
    return false;
  }

  file_colours& palette_;
  format format_ = format::unknown;
  long jasc_header_ = 1;
  long line_number_ = 0;
  std::size_t count_ = 0;
  list_outcome outcome_;
};

}  // namespace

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
    case list_fault::too_many:
    case list_fault::none:
      break;
  }
  return message::too_many_colours;
}

list_outcome read_colour_list(os_file list, file_colours& palette) {
  list_reader reader(palette);
  char line[line_room];
  std::size_t used = 0;
  std::size_t blanks = 0;  // the blanks that end the line so far
  bool too_long = false;
  char chunk[512];
  for (;;) {
    long got = read_next(list, chunk, sizeof chunk);
    if (got < 0) return {list_fault::unreadable, 0};
    for (long i = 0; i < got; ++i) {
      char c = chunk[i];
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
  if ((used > 0 || too_long) && !reader.take(line, used, too_long))
    return reader.end();
  return reader.end();
}
