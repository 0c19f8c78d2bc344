#include "driver.h"

int main(int argc, char* argv[]) {
  run_installer(argc, argv);
}
