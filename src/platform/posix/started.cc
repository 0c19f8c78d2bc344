#include "platform/started.h"

#include "platform/console.h"

// The manual is the help, and every argument a name.
bool asks_for_help(const char*) {
  return false;
}

// A terminal's window is the user's, and stays when the program ends.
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
