#ifndef RID_PLATFORM_CONSOLE_H_
#define RID_PLATFORM_CONSOLE_H_

// The process and its console: readied before any file is opened, what
// standard output is and which encoding its reader expects, and the one
// call that writes a message there. Each system's console.cc keeps them.

#include <string_view>

#include "platform/text.h"

// Readies the process before it opens any file: a standard stream that was
// closed is opened on the null device (POSIX; on Windows and DOS no file
// can take a standard stream's place), a reader gone from the pipe and a
// file-size limit become failed writes rather than signals, and the
// encoding of the messages is chosen. false when the program cannot run
// safely.
bool start_process();

// Whether standard output was closed when the process started: whatever it
// is sent now reaches nobody. On Windows, a process started without one;
// always false on DOS, whose standard handles are always there.
bool output_was_closed();

enum class output { redirected, terminal, colour_terminal };

// Where standard output goes: a file or pipe, or a terminal, which may show
// 24-bit colour (not where NO_COLOR is set; on POSIX not where TERM is
// dumb or unset; on Windows a console, if start_colour() can make it take
// them; never on DOS). Only asks: nothing is changed.
output output_kind();

// Readies a colour_terminal for 24-bit colour sequences; false where it
// cannot take them, which is then a plain terminal. Windows turns on the
// console's virtual-terminal processing; elsewhere nothing needs doing.
bool start_colour();

// The encoding that standard output's reader expects of the messages:
// POSIX by the locale (romaji on a terminal in an ASCII locale), Windows
// unicode on a console and Shift_JIS elsewhere, DOS Shift_JIS but romaji
// on a console that cannot show it.
text_encoding message_encoding();

// The encoding of the names the programs are given and print: UTF-8 on
// Windows, whose entry gets them in UTF-16; on POSIX the messages', or
// UTF-8 where those are romanised. Not in the DOS build, which takes
// names as their bytes.
text_encoding name_encoding();

// Writes head, arg and tail to standard output as one message; false unless
// all of it was written. head and tail are in message_encoding(); arg is the
// name as typed and goes out as it came (Windows: in code page 932 when
// redirected, with "?" for what it cannot hold). Windows and DOS end each
// line with CR LF.
bool write_message(std::string_view head, std::string_view arg,
                   std::string_view tail);

#endif  // RID_PLATFORM_CONSOLE_H_
