#ifndef RID_PLATFORM_STARTED_H_
#define RID_PLATFORM_STARTED_H_

// How the program was started: by a double-click or a drop onto it, in a
// console window of its own that closes when it ends (Windows). Windows'
// started.cc keeps them; started-plain.cc stands in where a program never
// has a window of its own.

#include <string_view>

#include "platform/text.h"

// Whether the program has a console window of its own, that nobody reads
// once it ends: started from Explorer, a shortcut or a drop, its standard
// streams that console's. Never on POSIX and DOS, nor where the console
// cannot be read; Wine on a Unix terminal, whose console has no title, is
// not such a one.
bool console_of_its_own();

// The encoding of what the program says of itself, its help and the wait
// before its window closes: message_encoding(), but on a Windows console
// Japanese only at code page 932 and romaji at any other.
text_encoding own_words_encoding();

// Writes `line`, in own_words_encoding(), to the console of its own and
// waits for a key; returns at once where the console cannot be read.
void wait_for_key(std::string_view line);

// Where VQ.EXE is for a drop of the palette file `palette` onto rid:
// looked for in the current folder (which Explorer, not the user, chose),
// the palette file's and the program's, in that order, each once. Its
// full name, or none where no folder holds one, `folders` then naming each
// folder looked in, a line each. Both valid until the next call. Only
// Windows is dropped onto: elsewhere always none.
struct found_target {
  const char* target = nullptr;
  const char* folders = "";
};
found_target find_beside(const char* palette);

#endif  // RID_PLATFORM_STARTED_H_
