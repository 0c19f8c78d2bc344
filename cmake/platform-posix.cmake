# The POSIX services by concern and the POSIX entry: the programs' on Linux
# and the other POSIX systems, and the node build's over Emscripten's
# POSIX calls.
set(posix_platform_sources
  src/platform/posix/console.cc
  src/platform/posix/files.cc
  src/platform/posix/names.cc
  src/platform/posix/started.cc)
set(posix_entry src/platform/posix/main.cc)
