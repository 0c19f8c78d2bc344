#ifndef RID_MESSAGES_H_
#define RID_MESSAGES_H_

constexpr int status_success = 0;
constexpr int status_failure = 1;

// Every outcome of a run, as messages.def lists them; each has one text and
// one exit status.
enum class message {
#define MESSAGE(name, status, text, romaji) name,
#include "messages.def"
#undef MESSAGE
};

// What a program ends with: its message, and the name in place of its "%s".
struct outcome {
  message what;
  const char* name = nullptr;
};

// Prints the message, with `arg` in place of its "%s", and ends the process
// with its status; a message that cannot be written ends it with failure.
// Only the programs' drivers end the process.
[[noreturn]] void finish(message m, const char* arg = nullptr);
[[noreturn]] inline void finish(outcome o) {
  finish(o.what, o.name);
}

// The same, with "arg:line" in place of its "%s": a place in a file.
[[noreturn]] void finish_at(message m, const char* arg, long line);

#endif  // RID_MESSAGES_H_
