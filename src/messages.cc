#include "messages.h"

#include <cstdlib>
#include <string_view>

#include "platform.h"

namespace {

struct entry {
  message key;
  int status;
  const char* text;  // Shift_JIS; spaces and full stops are ASCII
};

// Each Japanese byte is escaped on its own: a hex escape runs on through any
// hex digit after it, so "\x83" "B" must never be written "\x83B".
constexpr entry table[] = {
    {message::usage, status_failure, "usage: RID filename.RGB\n"},
    // メモリが足りません.
    {message::no_memory, status_failure,
     "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1"
     ".\n"},
    // VQ.exe がカレントディレクトリにありません.
    {message::no_target, status_failure,
     "VQ.exe \x82\xaa\x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x66\x83\x42\x83\x8c"
     "\x83\x4e\x83\x67\x83\x8a\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1"
     ".\n"},
    // %s がありません.
    {message::no_palette, status_failure,
     "%s \x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1.\n"},
    // %s は 48 バイトに足りません.
    {message::short_palette, status_failure,
     "%s \x82\xcd 48 \x83\x6f\x83\x43\x83\x67\x82\xc9\x91\xab\x82\xe8\x82\xdc"
     "\x82\xb9\x82\xf1.\n"},
    // VQ.exe を読み込めません.
    {message::unreadable, status_failure,
     "VQ.exe \x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1"
     ".\n"},
    // この VQ.exe は書き換えできません.
    {message::not_rewritable, status_failure,
     "\x82\xb1\x82\xcc VQ.exe \x82\xcd\x8f\x91\x82\xab\x8a\xb7\x82\xa6\x82\xc5"
     "\x82\xab\x82\xdc\x82\xb9\x82\xf1.\n"},
    // VQ.exe を書き換えられませんでした.
    {message::write_failed, status_failure,
     "VQ.exe \x82\xf0\x8f\x91\x82\xab\x8a\xb7\x82\xa6\x82\xe7\x82\xea\x82\xdc"
     "\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd.\n"},
    // VQ.exe を書き換えました.
    {message::rewritten, status_success,
     "VQ.exe \x82\xf0\x8f\x91\x82\xab\x8a\xb7\x82\xa6\x82\xdc\x82\xb5\x82\xbd"
     ".\n"},
};

const entry& lookup(message m) {
  for (const entry& e : table)
    if (e.key == m) return e;
  std::abort();
}

}  // namespace

void finish(message m, const char* arg) {
  const entry& e = lookup(m);
  std::string_view text = e.text;
  std::string_view::size_type at = text.find("%s");
  bool written = at == std::string_view::npos
                     ? write_message(text, {}, {})
                     : write_message(text.substr(0, at), arg ? arg : "",
                                     text.substr(at + 2));
  std::exit(written ? e.status : status_failure);
}
