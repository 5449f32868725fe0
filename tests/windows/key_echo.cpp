// A small console program for the session's own tests: it shows its working
// directory, turns line input and echo off, and for each key-down record it
// reads shows the record's fields, until Escape, then exits with the status
// given as its argument.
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
  HANDLE output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return 101;
  wchar_t directory[MAX_PATH];
  if (::GetCurrentDirectoryW(MAX_PATH, directory) == 0) return 102;
  if (!show(output, std::wstring(L"ready in ") + directory)) return 103;
  if (!::SetConsoleMode(input, 0)) return 104;
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!::ReadConsoleInputW(input, &record, 1, &read) || read != 1) return 105;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    if (!show(output, describe(record.Event.KeyEvent))) return 103;
    if (record.Event.KeyEvent.wVirtualKeyCode == VK_ESCAPE) break;
  }
  return argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 0;
}
