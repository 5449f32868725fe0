// A small console program for the session's own tests: it shows its working
// directory, turns line input and echo off, and for each key-down record it
// reads shows the record's fields, until Escape; then it writes "ended" to
// its standard output and exits with the status given as its first argument.
// It waits for input as votelist does, in WaitForMultipleObjects with no time
// limit, so that the session sees it waiting.
// With "processed" as its second argument it keeps processed input on and
// shows each Ctrl-C or Ctrl-Break event it is sent. With "spins", "sleeps"
// or "waits-a-while" it never reads a key: after "ready" it runs for ever,
// sleeps for ever, or waits for input a minute at a time.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

bool show(HANDLE output, const std::wstring& line) {
  std::wstring withLineEnd = line + L"\r\n";
  DWORD written = 0;
  return ::WriteConsoleW(output, withLineEnd.data(), static_cast<DWORD>(withLineEnd.size()),
                         &written, nullptr) != 0;
}

std::wstring describe(const KEY_EVENT_RECORD& key) {
  wchar_t text[96];
  std::swprintf(text, std::size(text), L"key vk=%u scan=%u char=%u state=%lu repeat=%u",
                unsigned{key.wVirtualKeyCode}, unsigned{key.wVirtualScanCode},
                unsigned{key.uChar.UnicodeChar}, key.dwControlKeyState, unsigned{key.wRepeatCount});
  return text;
}

HANDLE consoleOutput = INVALID_HANDLE_VALUE;

BOOL WINAPI showBreak(DWORD event) {
  show(consoleOutput, L"ctrl event " + std::to_wstring(event));
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE output =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return 101;
  consoleOutput = output;
  const bool processed = argc > 2 && std::wstring(argv[2]) == L"processed";
  if (processed && !::SetConsoleCtrlHandler(showBreak, TRUE)) return 106;
  wchar_t directory[MAX_PATH];
  if (::GetCurrentDirectoryW(MAX_PATH, directory) == 0) return 102;
  if (!show(output, std::wstring(L"ready in ") + directory)) return 103;
  if (!::SetConsoleMode(input, processed ? ENABLE_PROCESSED_INPUT : 0)) return 104;
  const std::wstring mode = argc > 2 ? argv[2] : L"";
  if (mode == L"spins") {
    for (volatile bool running = true; running;) {
    }
  }
  if (mode == L"sleeps") ::Sleep(INFINITE);
  while (mode == L"waits-a-while") ::WaitForMultipleObjects(1, &input, FALSE, 60 * 1000);
  for (;;) {
    if (::WaitForMultipleObjects(1, &input, FALSE, INFINITE) != WAIT_OBJECT_0) return 108;
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!::ReadConsoleInputW(input, &record, 1, &read) || read != 1) return 105;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    if (!show(output, describe(record.Event.KeyEvent))) return 103;
    if (record.Event.KeyEvent.wVirtualKeyCode == VK_ESCAPE) break;
  }
  DWORD written = 0;
  if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "ended\r\n", 7, &written, nullptr))
    return 107;
  return argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 0;
}
