#include "messages.h"

#include <cstdlib>
#include <string_view>

#include "platform.h"

// DOS has no rid-image: its programs carry none of rid-image's texts.
#ifdef RID_WITHOUT_IMAGES
#undef IMAGE_MESSAGE
#define IMAGE_MESSAGE(name, status, text, romaji) MESSAGE(name, status, "", "")
#endif

namespace {

constexpr int statuses[] = {
#define MESSAGE(name, status, text, romaji) status_##status,
#include "messages.def"
#undef MESSAGE
};

#define MESSAGE(name, status, text, romaji) text,
constexpr const char* utf8[] = {
#include "messages.def"
};
// Made by the build from messages.def.
constexpr const char* shift_jis[] = {
#include "messages-shift_jis.def"
};
constexpr const char* euc_jp[] = {
#include "messages-euc_jp.def"
};
#undef MESSAGE
#define MESSAGE(name, status, text, romaji) romaji,
constexpr const char* romaji[] = {
#include "messages.def"
};
#undef MESSAGE

const char* text_of(message m) {
  auto i = static_cast<std::size_t>(m);
  switch (message_encoding()) {
    case text_encoding::unicode:
      return utf8[i];
    case text_encoding::euc_jp:
      return euc_jp[i];
    case text_encoding::romaji:
      return romaji[i];
    case text_encoding::shift_jis:
      break;
  }
  return shift_jis[i];
}

[[noreturn]] void print_and_exit(message m, std::string_view arg,
                                 std::string_view after_arg) {
  std::string_view text = text_of(m);
  std::string_view::size_type at = text.find("%s");
  bool written = at == std::string_view::npos
                     ? write_message(text, {}, {})
                     : write_message({text.data(), at}, arg, after_arg);
  // A standard output closed at the start fails the run: nobody saw the
  // outcome.
  bool seen = written && !output_was_closed();
  std::exit(seen ? statuses[static_cast<std::size_t>(m)] : status_failure);
}

std::string_view after_arg(message m) {
  std::string_view text = text_of(m);
  std::string_view::size_type at = text.find("%s");
  // Not substr, which would bring in the C++ library's exceptions: DOS has
  // none.
  if (at == std::string_view::npos) return {};
  return text.data() + at + 2;
}

}  // namespace

void finish(message m, const char* arg) {
  print_and_exit(m, arg ? arg : "", after_arg(m));
}

// ":line" goes before the rest of the text: it is ASCII in every encoding.
void finish_at(message m, const char* arg, long line) {
  char tail[160];
  std::size_t n = 0;
  tail[n++] = ':';
  char digits[12];
  std::size_t d = 0;
  do {
    digits[d++] = static_cast<char>('0' + line % 10);
    line /= 10;
  } while (line > 0 && d < sizeof digits);
  while (d > 0)
    tail[n++] = digits[--d];
  std::string_view rest = after_arg(m);
  for (std::size_t i = 0; i < rest.size() && n < sizeof tail; ++i)
    tail[n++] = rest[i];
  print_and_exit(m, arg, {tail, n});
}
