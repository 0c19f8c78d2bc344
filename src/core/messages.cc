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

// A kind's words for another subject than VQ.EXE's own, and their
// romaji.
struct form {
  message kind;
  const char* text;
  const char* romaji;
};

// The texts of one encoding: each kind's own, then the subject forms,
// ended by one without a text, of which romaji takes the romaji.
struct texts {
  const char* const* own;
  const form* subject_forms;
  bool romaji;
};

// DOS writes Shift_JIS, or romaji on a console that cannot show it: its
// programs carry no other table, and no subject form.
#undef SUBJECT_FORM
#define SUBJECT_FORM(name, text, romaji)
#define MESSAGE(name, status, text, romaji) text,
// Made by the build from messages.def.
constexpr const char* shift_jis_own[] = {
#include "messages-shift_jis.def"
};
#ifndef RID_SHIFT_JIS_MESSAGES
constexpr const char* utf8_own[] = {
#include "core/messages.def"
};
constexpr const char* euc_jp_own[] = {
#include "messages-euc_jp.def"
};
#endif
#undef MESSAGE
#define MESSAGE(name, status, text, romaji) romaji,
constexpr const char* romaji_own[] = {
#include "core/messages.def"
};
#undef MESSAGE
#undef SUBJECT_FORM

#define MESSAGE(name, status, text, romaji)
#ifdef RID_WITHOUT_IMAGES
#define SUBJECT_FORM(name, text, romaji)
#else
#define SUBJECT_FORM(name, text, romaji) {message::name, text, romaji},
#endif
constexpr form shift_jis_forms[] = {
#include "messages-shift_jis.def"
    {message::usage, nullptr, nullptr}};
#ifndef RID_SHIFT_JIS_MESSAGES
constexpr form utf8_forms[] = {
#include "core/messages.def"
    {message::usage, nullptr, nullptr}};
constexpr form euc_jp_forms[] = {
#include "messages-euc_jp.def"
    {message::usage, nullptr, nullptr}};
#endif
#undef MESSAGE
#undef SUBJECT_FORM

texts texts_of(text_encoding e) {
  switch (e) {
#ifndef RID_SHIFT_JIS_MESSAGES
    case text_encoding::unicode:
      return {utf8_own, utf8_forms, false};
    case text_encoding::euc_jp:
      return {euc_jp_own, euc_jp_forms, false};
#endif
    case text_encoding::romaji:
      return {romaji_own, shift_jis_forms, true};
    default:
      break;
  }
  return {shift_jis_own, shift_jis_forms, false};
}

// What "%s" reads for VQ.EXE in the current folder, in every encoding.
constexpr char own_target[] = "VQ.exe";

// The words of `kind` said of `subject` (none: VQ.EXE's own).
const char* words_of(message kind, const char* subject, text_encoding e) {
  const texts t = texts_of(e);
  if (subject)
    for (const form* f = t.subject_forms; f->text; ++f)
      if (f->kind == kind) return t.romaji ? f->romaji : f->text;
  return t.own[static_cast<std::size_t>(kind)];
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
  if (!o.quote || !*o.quote) return;
  for (const char* c = "  "; *c && tail_size_ < sizeof tail_; ++c)
    tail_[tail_size_++] = *c;
  for (const char* c = o.quote; *c && tail_size_ + 1 < sizeof tail_; ++c)
    tail_[tail_size_++] = *c;
  tail_[tail_size_++] = '\n';
}
