#ifndef RID_DRIVER_H_
#define RID_DRIVER_H_

// Installs the palette file named by argv[1] into VQ.EXE of the current
// directory, prints the outcome and ends the process.
[[noreturn]] void run_installer(int argc, char* argv[]);

#endif  // RID_DRIVER_H_
