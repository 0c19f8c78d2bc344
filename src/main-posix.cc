#include "driver.h"
#include "messages.h"
#include "platform.h"

int main(int argc, char* argv[]) {
  if (!start_process()) return status_failure;
  run_installer(argc, argv);
}
