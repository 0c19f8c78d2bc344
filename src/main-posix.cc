/*
 * Runs the program only once the process has started successfully.
 */
#include "messages.h"
#include "platform.h"
#include "program.h"

int main(int argc, char* argv[]) {
  if (!start_process()) return status_failure;
  run_program(argc, argv);
}
