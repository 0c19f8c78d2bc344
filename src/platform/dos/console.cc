#include "platform/console.h"

#include "platform/dos/int21.h"

// DOS has no descriptors left closed by a parent: COMMAND.COM's handles are
// always there.
bool start_process() {
  return true;
}

bool output_was_closed() {
  return false;
}

// The console shows no 24-bit colour.
output output_kind() {
  std::uint16_t info = device_info(1);
  return (info & is_device) && (info & console_output) ? output::terminal
                                                       : output::redirected;
}

bool start_colour() {
  return false;
}

// Decided by the startup, which must tell before the processor test.
extern "C" unsigned char dos_romaji;

text_encoding message_encoding() {
  return dos_romaji ? text_encoding::romaji : text_encoding::shift_jis;
}

// Standard output is handle 1; each line ends in CR LF, as DOS text does.
bool write_message(std::string_view head, std::string_view arg,
                   std::string_view tail) {
  char buffer[128];
  std::size_t used = 0;
  bool ok = true;
  auto flush = [&] {
    ok = ok &&
         transfer(1, write_function, buffer, used) == static_cast<long>(used);
    used = 0;
  };
  for (std::string_view part : {head, arg, tail})
    for (char c : part) {
      if (used + 2 > sizeof buffer) flush();
      if (c == '\n') buffer[used++] = '\r';
      buffer[used++] = c;
    }
  if (used > 0) flush();
  return ok;
}
