#include "core/messages.h"

// DOS has no rid-image: its programs carry none of rid-image's texts, nor
// a subject form, which only VQ.EXE inside an image is given.
#ifdef RID_WITHOUT_IMAGES
#undef IMAGE_MESSAGE
#define IMAGE_MESSAGE(name, status, text, romaji) MESSAGE(name, status, "", "")
#endif

namespace {

constexpr int statuses[] = {
#define MESSAGE(name, status, text, romaji) status_##status,
#include "core/messages.def"
#undef MESSAGE
};

#define MESSAGE(name, status, text, romaji) text,
constexpr const char* utf8_table[] = {
#include "core/messages.def"
};
// Made by the build from messages.def.
constexpr const char* shift_jis_table[] = {
#include "messages-shift_jis.def"
};
constexpr const char* euc_jp_table[] = {
#include "messages-euc_jp.def"
};
#undef MESSAGE
#define MESSAGE(name, status, text, romaji) romaji,
constexpr const char* romaji_table[] = {
#include "core/messages.def"
};
#undef MESSAGE

// The subject forms, kind by kind, in each encoding.
struct form {
  message kind;
  const char* text;
};
#define MESSAGE(name, status, text, romaji)
#undef SUBJECT_FORM
#ifdef RID_WITHOUT_IMAGES
#define SUBJECT_FORM(name, text, romaji)
#else
#define SUBJECT_FORM(name, text, romaji) {message::name, text},
#endif
constexpr form utf8_forms[] = {
#include "core/messages.def"
    {message::usage, nullptr}};
constexpr form shift_jis_forms[] = {
#include "messages-shift_jis.def"
    {message::usage, nullptr}};
constexpr form euc_jp_forms[] = {
#include "messages-euc_jp.def"
    {message::usage, nullptr}};
#undef SUBJECT_FORM
#ifdef RID_WITHOUT_IMAGES
#define SUBJECT_FORM(name, text, romaji)
#else
#define SUBJECT_FORM(name, text, romaji) {message::name, romaji},
#endif
constexpr form romaji_forms[] = {
#include "core/messages.def"
    {message::usage, nullptr}};
#undef SUBJECT_FORM
#undef MESSAGE

// What "%s" reads for VQ.EXE in the current folder, in every encoding.
constexpr char own_target[] = "VQ.exe";

// The words of `kind` said of `subject` (none: VQ.EXE's own).
const char* words_of(message kind, const char* subject, text_encoding e) {
  const auto i = static_cast<std::size_t>(kind);
  const form* forms = e == text_encoding::unicode  ? utf8_forms
                      : e == text_encoding::euc_jp ? euc_jp_forms
                      : e == text_encoding::romaji ? romaji_forms
                                                   : shift_jis_forms;
  if (subject)
    for (const form* f = forms; f->text; ++f)
      if (f->kind == kind) return f->text;
  switch (e) {
    case text_encoding::unicode:
      return utf8_table[i];
    case text_encoding::euc_jp:
      return euc_jp_table[i];
    case text_encoding::romaji:
      return romaji_table[i];
    case text_encoding::shift_jis:
      break;
  }
  return shift_jis_table[i];
}

}  // namespace

int status_of(message m) {
  return statuses[static_cast<std::size_t>(m)];
}

// ":line" goes before the rest of the text: it is ASCII in every encoding.
message_text::message_text(const outcome& o, text_encoding encoding) {
  std::string_view text = words_of(o.kind, o.subject, encoding);
  std::string_view::size_type at = text.find("%s");
  if (at == std::string_view::npos) {
    head_ = text;
    return;
  }
  head_ = std::string_view(text.data(), at);
  subject_ = o.subject ? o.subject : own_target;
  if (o.line > 0) {
    char digits[12];
    std::size_t d = 0;
    for (long line = o.line; line > 0 && d < sizeof digits; line /= 10)
      digits[d++] = static_cast<char>('0' + line % 10);
    tail_[tail_size_++] = ':';
    while (d > 0)
      tail_[tail_size_++] = digits[--d];
  }
  // Not substr, which would bring in the C++ library's exceptions: DOS has
  // none.
  for (const char* c = text.data() + at + 2;
       c < text.data() + text.size() && tail_size_ < sizeof tail_; ++c)
    tail_[tail_size_++] = *c;
}
