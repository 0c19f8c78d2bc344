#include "programs/finish.h"

#include <cstdlib>

#include "core/listing.h"
#include "platform/console.h"

void finish(const outcome& o) {
  const message_text text(o, message_encoding());
  bool written = write_message(text.head(), text.subject(), text.tail());
  // A standard output closed at the start fails the run: nobody saw the
  // outcome.
  bool seen = written && !output_was_closed();
  std::exit(seen ? status_of(o.kind) : status_failure);
}

void finish_listing(const file_colours& palette) {
  output kind = output_kind();
  if (kind == output::colour_terminal && !start_colour())
    kind = output::terminal;
  static listing_text text;
  list_colours(palette, kind, text);
  finish(message::colours, text.c_str());
}
