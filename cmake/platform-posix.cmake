# The POSIX services by concern and the POSIX entry: the programs' on Linux
# and the other POSIX systems, and the node build's over Emscripten's
# POSIX calls.
platform_services(posix_platform_sources posix console files names started-plain)
set(posix_entry src/platform/posix/main.cc)
