#include "platform/console.h"
#include "platform/started.h"

// A terminal's window, or DOS's one screen, is the user's, and stays when
// the program ends.
bool console_of_its_own() {
  return false;
}

text_encoding own_words_encoding() {
  return message_encoding();
}

void wait_for_key(std::string_view) {}

found_target find_beside(const char*) {
  return {};
}
