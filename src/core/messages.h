#ifndef RID_CORE_MESSAGES_H_
#define RID_CORE_MESSAGES_H_

// What a run comes to, and its words: every kind of outcome, as
// messages.def lists them, each with one exit status, said of its subject.

#include <cstddef>
#include <string_view>

#include "platform/entry.h"
#include "platform/text.h"

enum class message {
#define MESSAGE(name, status, text, romaji) name,
#include "core/messages.def"
#undef MESSAGE
};

// An outcome: its kind, and the subject its words name in place of "%s"
// (a name as typed, VQ.EXE inside an image, a listing); none stands for
// VQ.EXE in the current folder. A line of the subject, where not 0, is
// named after it: a place in a file; its text, where given, is quoted on a
// line of its own after the message.
struct outcome {
  message kind;
  const char* subject = nullptr;
  long line = 0;
  const char* quote = nullptr;
};

// The exit status that the outcome's kind ends a process with.
int status_of(message m);

// An outcome's words in one encoding: the text before the subject, the
// subject as given, and the rest, which begins with ":LINE" for a line and
// ends with the line's quote, indented, where it has one.
// The views last as long as the outcome's subject does.
class message_text {
 public:
  message_text(const outcome& o, text_encoding encoding);
  std::string_view head() const { return head_; }
  std::string_view subject() const { return subject_; }
  std::string_view tail() const { return {tail_, tail_size_}; }

 private:
  std::string_view head_, subject_;
  // Built in place, not in a std::string: the DOS build has no C++ library
  // beyond its headers.
  char tail_[240];
  std::size_t tail_size_ = 0;
};

#endif  // RID_CORE_MESSAGES_H_
