#ifndef RID_PLATFORM_FILES_H_
#define RID_PLATFORM_FILES_H_

// Reading and writing files: the same on every system but where a
// difference is named, each system's files.cc keeping it (posix/, win32/,
// dos/, and web/ for the files the user gave the studio page). Names are
// UTF-8 on POSIX and Windows (which gets them from wmain in UTF-16) and the
// bytes typed in DOS. Files are opened without sharing rules of their own,
// but for open_held_file: other processes may read and write them
// meanwhile.

#include <cstddef>
#include <cstdint>

using os_file = std::intptr_t;
constexpr os_file no_file = -1;

enum class open_mode { read_only, read_write };

// Opens the regular file `name` (VQ.EXE: of the current directory; a disk
// image: as typed), never creating it: a directory, FIFO, device or
// anything else is refused, and so is a file that cannot be opened as
// asked (read-only, for read_write; DOS asks for the read-only attribute
// itself, since an emulator may not refuse the write). POSIX takes an entry
// of the current directory whose name differs only in ASCII case where no
// entry has the exact name and exactly one does; Windows and DOS names are
// case-blind already. no_file on failure.
os_file open_regular_file(const char* name, open_mode how);

// Opens the regular file `name` for reading and writing, as
// open_regular_file does, and holds it against other writers until it is
// closed: POSIX takes an exclusive lock of the open file (flock where the
// system has no such lock; none where the file system has neither, as
// under node), Windows denies others writing and is refused where another
// program holds it for writing. A file whose permission bits let nobody
// write it is refused, even to root. no_file on failure, `in_use` then
// saying whether another program's hold refused it.
os_file open_held_file(const char* name, bool& in_use);

// Opens the file `name`, as typed, for reading only; no_file on failure.
// Only a regular file is taken, and the open never waits: a FIFO, a device
// or a folder is refused.
os_file open_to_read(const char* name);

// Whether the open files `a` and `b`, opened by the names `a_name` and
// `b_name`, are one file however each was named: POSIX by device and
// inode, Windows by volume and file index, DOS by the names' full forms.
bool same_file(os_file a, const char* a_name, os_file b, const char* b_name);

// Reads up to `size` bytes from the file's current position, fewer only at
// its end. The count, or -1 on error.
long read_next(os_file f, void* buffer, std::size_t size);

// Reads up to `size` bytes at `offset`, fewer only at the end of the file.
// The count, or -1 on error (on DOS also for an offset past 4 GiB less a
// byte, which DOS cannot seek to).
long read_at(os_file f, void* buffer, std::size_t size, std::int64_t offset);

// Writes `size` bytes at `offset`; false unless the system took all of
// them. Whether they reached the medium is the caller's to check
// (core/byte_source.h).
bool write_at(os_file f, const void* buffer, std::size_t size,
              std::int64_t offset);

// Whether a write the system reports as done may yet be lost without a
// word, so that what is written must be read back to be known written: on
// DOS, whose emulators may drop the host's error; elsewhere the system's
// report, and the close's, are the truth.
bool writes_may_be_lost();

// The open file's size in bytes, or -1 on error. Not in the DOS build,
// whose programs read to a file's end instead.
std::int64_t file_size(os_file f);

// Closes the file; false when the system reports an error.
bool close_file(os_file f);

#endif  // RID_PLATFORM_FILES_H_
