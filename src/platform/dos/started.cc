#include "platform/started.h"

#include "platform/console.h"

// COMMAND.COM's own commands answer "/?", which no file can be named.
bool asks_for_help(const char* arg) {
  return arg[0] == '/' && arg[1] == '?' && arg[2] == '\0';
}

// DOS has one screen, which stays when the program ends.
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
