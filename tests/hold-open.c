/* Holds the file named by its first argument open for reading and writing,
   as an emulator holds the disk image it runs, until its standard input
   ends: letting others read it but not write it, or, given "shared" as its
   second argument, letting them do both, as msvcrt's fopen("r+b") does. It
   prints "held" once it holds the file. A Windows program, run through Wine
   by tests/wine-locked. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv) {
  if (argc < 2) return 2;
  DWORD share = FILE_SHARE_READ;
  if (argc > 2 && wcscmp(argv[2], L"shared") == 0) share |= FILE_SHARE_WRITE;
  HANDLE h = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, NULL,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return 1;
  puts("held");
  fflush(stdout);
  while (getchar() != EOF) {
  }
  CloseHandle(h);
  return 0;
}
