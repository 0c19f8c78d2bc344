#ifndef RID_PROGRAM_H_
#define RID_PROGRAM_H_

// The work of one program, each of src/PROGRAM.cc defining it: the
// system's entry calls it once the process is ready, and it ends the
// process.
[[noreturn]] void run_program(int argc, char* argv[]);

#endif  // RID_PROGRAM_H_
