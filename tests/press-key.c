/* Waits for the program NAME.exe to show TEXT in the console window of its
   own, as Explorer starts one, then prints what that window shows and
   presses a key there, as its user would. Status 0 once the key is
   pressed; 1 if the program ended, or never showed TEXT, first. A Windows
   program, run through Wine by tests/wine-own-console.

   usage: press-key NAME.exe TEXT */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>
#include <tlhelp32.h>

/* The process of that name, once it runs; 0 until then. */
static DWORD process_named(const wchar_t *name) {
  DWORD pid = 0;
  HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W p = {sizeof p};
  if (all == INVALID_HANDLE_VALUE) return 0;
  for (BOOL more = Process32FirstW(all, &p); more && !pid;
       more = Process32NextW(all, &p))
    if (_wcsicmp(p.szExeFile, name) == 0) pid = p.th32ProcessID;
  CloseHandle(all);
  return pid;
}

/* What the window shows, its lines' trailing spaces dropped. */
static void screen(wchar_t *text, size_t size) {
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, 0, NULL);
  CONSOLE_SCREEN_BUFFER_INFO info;
  size_t used = 0;
  text[0] = 0;
  if (out == INVALID_HANDLE_VALUE) return;
  if (GetConsoleScreenBufferInfo(out, &info))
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
  CloseHandle(out);
}

int wmain(int argc, wchar_t **argv) {
  static wchar_t text[65536];
  DWORD pid = 0;
  HANDLE process = NULL;
  if (argc < 3) return 2;
  FreeConsole();
  /* A minute at most: each step waits on the program, not on the time. */
  for (int tries = 0; tries < 1200 && !process; ++tries) {
    pid = process_named(argv[1]);
    if (pid) process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) Sleep(50);
  }
  if (!process) {
    fputs("press-key: the program never ran\n", stderr);
    return 1;
  }
  for (int tries = 0; tries < 1200 && !AttachConsole(pid); ++tries)
    if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) break;
  for (int tries = 0; tries < 1200; ++tries) {
    screen(text, sizeof text / sizeof text[0]);
    if (wcsstr(text, argv[2])) {
      HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL);
      INPUT_RECORD key[2] = {{KEY_EVENT}, {KEY_EVENT}};
      DWORD put = 0;
      key[0].Event.KeyEvent.bKeyDown = TRUE;
      key[0].Event.KeyEvent.wRepeatCount = 1;
      key[0].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
      key[0].Event.KeyEvent.uChar.UnicodeChar = L' ';
      key[1] = key[0];
      key[1].Event.KeyEvent.bKeyDown = FALSE;
      WriteConsoleInputW(in, key, 2, &put);
      FreeConsole();
      int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
      char *bytes = malloc(n);
      WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, n, NULL, NULL);
      fputs(bytes, stdout);
      return put == 2 ? 0 : 1;
    }
    if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) break;
  }
  fputs("press-key: the program showed no such line\n", stderr);
  return 1;
}
