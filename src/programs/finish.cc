#include "programs/finish.h"

#include <cstdlib>

#include "core/listing.h"
#include "platform/console.h"
#include "platform/names.h"
#include "platform/started.h"

namespace {

[[noreturn]] void finish_in(const outcome& o, text_encoding encoding) {
  const message_text text(o, encoding);
  bool written = write_message(text.head(), text.subject(), text.tail());
  // A window that closes as the program ends would take the message with
  // it.
  if (written && console_of_its_own())
    wait_for_key(
        message_text(outcome{message::press_a_key}, own_words_encoding())
            .head());
  // A standard output closed at the start fails the run: nobody saw the
  // outcome.
  bool seen = written && !output_was_closed();
  std::exit(seen ? status_of(o.kind) : status_failure);
}

}  // namespace

void finish(const outcome& o) {
  finish_in(o, message_encoding());
}

void finish_if_help(int argc, char* argv[], message help) {
  for (int i = 1; i < argc; ++i)
    if (asks_for_help(argv[i])) finish_in(outcome{help}, own_words_encoding());
}

void finish_listing(const file_colours& palette) {
  output kind = output_kind();
  if (kind == output::colour_terminal && !start_colour())
    kind = output::terminal;
  static listing_text text;
  list_colours(palette, kind, text);
  finish(message::colours, text.c_str());
}
