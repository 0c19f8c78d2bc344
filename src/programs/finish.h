#ifndef RID_PROGRAMS_FINISH_H_
#define RID_PROGRAMS_FINISH_H_

// How every program ends: its one message on standard output, then the
// process's exit. Only the programs end the process; the core's routines
// return what happened.

#include "core/messages.h"
#include "core/palette.h"

// Writes the outcome's message, in the encoding standard output's reader
// expects, and ends the process with its status; a message that cannot be
// written, or that nobody can see, ends it with failure. In a console
// window of its own, which closes as the program ends, a key is waited
// for first.
[[noreturn]] void finish(const outcome& o);
[[noreturn]] inline void finish(message kind, const char* subject = nullptr) {
  finish(outcome{kind, subject});
}

// Ends with the program's `help`, in the words the console reads, where
// an argument asks for it (on Windows and DOS, "/?"); every other argument
// is a name. Returns where none asks.
void finish_if_help(int argc, char* argv[], message help);

// Ends with rid-show's listing of `palette`, for standard output as it is:
// a terminal readied for colour where it shows it.
[[noreturn]] void finish_listing(const file_colours& palette);

#endif  // RID_PROGRAMS_FINISH_H_
