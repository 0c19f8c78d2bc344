/* Runs a program as Explorer does, in a console window of its own, and
   once that window shows TEXT, prints what it shows and presses a key
   there, as its user would; then waits for the program to end and ends
   with its status. Without TEXT it only waits for the end, no key
   pressed. The window is made before the program starts and let go of as
   it starts, so that the program is the only one attached to it, as from
   Explorer; the window's handles, kept, still read and write it. -c sets
   the window's code page; -i gives the program FILE as its standard input
   in place of the window's. A Windows program, run through Wine by
   tests/wine-own-console.

   usage: press-key [-c CODE-PAGE] [-i FILE] [-t TEXT] COMMAND-LINE */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

/* The window's CONIN$ or CONOUT$, or a file, for reading and writing. */
static HANDLE open_console(const wchar_t *name) {
  SECURITY_ATTRIBUTES keep = {sizeof keep, NULL, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &keep, OPEN_EXISTING,
                     0, NULL);
}

/* What the window shows up to its cursor, each line's trailing spaces
   dropped; what it last showed where it can no longer be read. */
static void screen(HANDLE out, wchar_t *text, size_t size) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  size_t used = 0;
  if (!GetConsoleScreenBufferInfo(out, &info)) return;
  text[0] = 0;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    wchar_t line[512];
    DWORD got = 0;
    COORD at = {0, y};
    DWORD width = info.dwSize.X < 512 ? (DWORD)info.dwSize.X : 512;
    ReadConsoleOutputCharacterW(out, line, width, at, &got);
    while (got > 0 && line[got - 1] == L' ') --got;
    if (used + got + 2 >= size) break;
    wmemcpy(text + used, line, got);
    used += got;
    text[used++] = L'\n';
    text[used] = 0;
  }
}

static void print(const wchar_t *text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char *bytes = malloc(n);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, n, NULL, NULL);
  fputs(bytes, stdout);
  fflush(stdout);
}

int wmain(int argc, wchar_t **argv) {
  static wchar_t text[65536];
  const wchar_t *wanted = NULL, *input = NULL;
  UINT code_page = 0;
  int first = 1;
  for (; first + 1 < argc && argv[first][0] == L'-'; first += 2) {
    if (wcscmp(argv[first], L"-t") == 0) wanted = argv[first + 1];
    if (wcscmp(argv[first], L"-c") == 0)
      code_page = wcstoul(argv[first + 1], NULL, 10);
    if (wcscmp(argv[first], L"-i") == 0) input = argv[first + 1];
  }
  if (first >= argc) return 2;
  /* The command line after the options, as this one was given it. */
  const wchar_t *command = GetCommandLineW();
  wchar_t *program_line = wcsstr(command, argv[first]);
  if (!program_line) return 2;
  if (program_line > command && program_line[-1] == L'"') --program_line;
  FreeConsole();
  if (!AllocConsole()) return 2;
  if (code_page) SetConsoleOutputCP(code_page);
  HANDLE in = open_console(L"CONIN$"), out = open_console(L"CONOUT$");
  STARTUPINFOW start = {sizeof start};
  PROCESS_INFORMATION p;
  if (input) {
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = open_console(input);
    start.hStdOutput = start.hStdError = out;
  }
  if (!CreateProcessW(NULL, program_line, NULL, NULL, input != NULL,
                      CREATE_SUSPENDED, NULL, NULL, &start, &p))
    return 2;
  FreeConsole();
  ResumeThread(p.hThread);
  int pressed = 0;
  /* A minute at most: each step waits on the program, not on the time. */
  for (int tries = 0; wanted && !pressed && tries < 1200; ++tries) {
    screen(out, text, sizeof text / sizeof text[0]);
    if (wcsstr(text, wanted)) {
      INPUT_RECORD key[2] = {{KEY_EVENT}, {KEY_EVENT}};
      DWORD put = 0;
      key[0].Event.KeyEvent.bKeyDown = TRUE;
      key[0].Event.KeyEvent.wRepeatCount = 1;
      key[0].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
      key[0].Event.KeyEvent.uChar.UnicodeChar = L' ';
      key[1] = key[0];
      key[1].Event.KeyEvent.bKeyDown = FALSE;
      pressed = WriteConsoleInputW(in, key, 2, &put) && put == 2;
    } else if (WaitForSingleObject(p.hProcess, 50) == WAIT_OBJECT_0) {
      break;
    }
  }
  if (WaitForSingleObject(p.hProcess, 60000) != WAIT_OBJECT_0) {
    fputs("press-key: the program did not end\n", stderr);
    TerminateProcess(p.hProcess, 3);
    return 3;
  }
  screen(out, text, sizeof text / sizeof text[0]);
  print(text);
  DWORD status = 1;
  GetExitCodeProcess(p.hProcess, &status);
  if (wanted && !pressed) {
    fputs("press-key: the program ended before it showed that text\n", stderr);
    return 3;
  }
  return (int)status;
}
