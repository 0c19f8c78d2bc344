#include "platform/console.h"
#include "platform/entry.h"

int main(int argc, char* argv[]) {
  if (!start_process()) return status_failure;
  run_program(argc, argv);
}
