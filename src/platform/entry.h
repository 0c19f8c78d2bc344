#ifndef RID_PLATFORM_ENTRY_H_
#define RID_PLATFORM_ENTRY_H_

// What a process ends with: success once the program did its work, failure
// on every other path.
constexpr int status_success = 0;
constexpr int status_failure = 1;

// The work of one program, each of src/programs/PROGRAM.cc defining it:
// the system's entry (each system's main.cc) calls it once the process is
// ready, and it ends the process.
[[noreturn]] void run_program(int argc, char* argv[]);

#endif  // RID_PLATFORM_ENTRY_H_
