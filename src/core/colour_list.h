#ifndef RID_CORE_COLOUR_LIST_H_
#define RID_CORE_COLOUR_LIST_H_

// A palette written as text: rid-show's listing (as redirected, "rr gg bb"
// a line, or as a terminal shows it, led by the index, with "!" marks and
// the swatches' escape sequences), hex colour codes ("#rrggbb" or "rrggbb"
// a line, or "#rgb"), a GIMP palette, a JASC palette, paint.net's palette
// (";" comments, "aarrggbb" a line) or an Adobe Swatch Exchange file (binary,
// its RGB entries' floats), told apart by their content. The listing's values
// are the bytes as they are and #rgb's digits levels; a 0-255 value of the
// others becomes the nearest level the program shows, v/17 rounded. CR LF line
// ends, UTF-8 with or without a byte-order mark and UTF-16 (LE or BE) with
// one, blank lines and blanks around a colour, however many, are all taken.

#include <cstddef>
#include <cstdint>

#include "core/messages.h"
#include "core/palette.h"
#include "platform/files.h"

enum class list_fault {
  none,
  unreadable,    // the file could not be read
  not_a_colour,  // at `line`
  too_large,     // a value past 255 (or past ff), at `line`
  too_few,       // fewer than 16 colours, or a JASC count below 16 at `line`
  too_many,      // more than 16, or a JASC count above at `line`
  not_rgb,       // a swatch file's colour in a model other than RGB
};

// Room for the text of a line at fault, as quoted.
constexpr std::size_t quote_room = 61;

struct list_outcome {
  list_fault fault = list_fault::none;
  long line = 0;  // counted from 1, for a fault at a line; else 0
  // That line, to quote: its printable ASCII, each other byte a "?", its
  // first 60 bytes at most.
  char text[quote_room] = {};
};

// Reads the 16 colours of the text file `list`, from its current position.
list_outcome read_colour_list(os_file list, file_colours& palette);

// A swatch file's channel, the bits of an IEEE-754 single float v, as a
// level: the one nearest v*255, rounded half up as the float product v*510
// cut to a whole number and halved gives it; not_a_colour below 0 or for
// NaN, too_large past 1. Told from the bits alone, as DOS has no maths
// library and need have no floating-point unit.
list_fault swatch_level(std::uint32_t bits, unsigned char& level);

// Whether the `n` bytes that begin a file are a swatch file's signature:
// read_colour_list then reads it as one.
bool is_swatch_file(const char* head, std::size_t n);

// A colour code typed alone, as a list's line holds one: "#rgb", each digit
// a level, or "#rrggbb" or "rrggbb", each value the nearest level; false
// for anything else.
bool read_colour_code(const char* code, unsigned char rgb[3]);

// The message a fault other than none is reported with.
message refusal_of(list_fault fault);

#endif  // RID_CORE_COLOUR_LIST_H_
