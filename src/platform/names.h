#ifndef RID_PLATFORM_NAMES_H_
#define RID_PLATFORM_NAMES_H_

// Names and folders: what a name stands for, and a new file given its name
// without replacing anything. Each system's names.cc keeps them; the studio
// page has no names of its own.

#include "platform/files.h"

enum class name_state { free, taken, unusable };

// What the name `name`, as typed, stands for now: nothing (free), an entry
// of any kind, a link to nothing included (taken), or what can never hold a
// new file: a device (NUL, CON... on Windows and DOS), a name with a
// wildcard (DOS), a folder that is not there (unusable).
name_state look_up_name(const char* name);

struct temporary_file {
  os_file file = no_file;
  const char* name = nullptr;  // valid until the next call
};

// Creates a new, empty file for writing in the folder that `name` would be
// in, under a name of the system's choosing that no file had (POSIX and
// Windows: rid-PID-N.tmp; DOS: RIDNNN.TMP); no_file on failure.
temporary_file create_temporary(const char* name);

// Gives the closed file `from` the name `to`, never replacing anything: a
// `to` that exists, even when it appeared a moment ago, is refused and sets
// `existed`. false on failure, `from` then keeping its name.
bool give_name(const char* from, const char* to, bool& existed);

// Removes the file `name`; false on failure.
bool remove_file(const char* name);

// Whether the argument `arg` asks for the help: "/?" on Windows and DOS,
// where no file can have that name; never on POSIX, where the manual is
// the help and "/?" a name like any other.
bool asks_for_help(const char* arg);

#endif  // RID_PLATFORM_NAMES_H_
