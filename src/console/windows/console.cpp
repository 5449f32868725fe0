#include "console/windows/console.h"

#include <algorithm>
#include <atomic>

#include "console/cp437.h"
#include "console/windows/ctrl_events.h"
#include "console/windows/key_records.h"

namespace console {
namespace {

constexpr DWORD kInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
// No wrap of the console's own: a glyph in the last column leaves the cursor
// there, and the writer ends the row itself, as the PC does at once.
constexpr DWORD kOutputMode = ENABLE_PROCESSED_OUTPUT;
// The PC's blink bit; Windows shows it as a bright background.
constexpr WORD kBlink = BACKGROUND_INTENSITY;
constexpr WORD kColourBits = 0xFF;
constexpr std::size_t kOutputLimit = std::size_t{8} * 1024;
// Line feeds that keep a column, waiting in the output at most; more send it.
constexpr std::size_t kMostLineFeeds = 256;

int lastError() { return static_cast<int>(::GetLastError()); }

ConsoleStatus lastFailure() { return ConsoleStatus::failure(lastError()); }

// What each byte puts in the console's output: its glyph, or for the four
// controls the character the console acts on itself.
std::array<wchar_t, 256> makeWideGlyphs() {
  std::array<wchar_t, 256> glyphs{};
  for (unsigned code = 0; code < glyphs.size(); ++code) {
    auto byte = static_cast<unsigned char>(code);
    glyphs[code] = isDosControl(byte) ? static_cast<wchar_t>(byte)
                                      : static_cast<wchar_t>(cp437CodePoint(byte));
  }
  return glyphs;
}

const std::array<wchar_t, 256> kWideGlyphs = makeWideGlyphs();

// The console whose modes are changed now, for the ways out that cannot
// wait for release: the console window closed, std::terminate.
std::atomic<const SavedConsole*> changedConsole{nullptr};

// Returns 0 or the error number of the first step that failed.
int putBack(const SavedConsole& saved) {
  int error = 0;
  if (!::SetConsoleMode(saved.input, saved.inputMode) && error == 0) error = lastError();
  if (!::SetConsoleMode(saved.output, saved.outputMode) && error == 0) error = lastError();
  if (!::SetConsoleTextAttribute(saved.output, saved.attributes) && error == 0) error = lastError();
  return error;
}

void putBackChangedNow() {
  if (const SavedConsole* saved = changedConsole.exchange(nullptr); saved != nullptr) {
    static_cast<void>(putBack(*saved));
  }
}

HANDLE openConsoleFile(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

Console::Console() {
  // One line past the limit at most.
  output_.reserve(2 * kOutputLimit);
  lineFeeds_.reserve(kMostLineFeeds);
}

ConsoleStatus Console::start() {
  if (ConsoleStatus status = openAndSave(); !status.ok()) return status;
  setCloseAction(putBackChangedNow);
  if (int error = installCtrlHandler(); error != 0) return ConsoleStatus::failure(error);
  changedConsole.store(&saved_);
  if (!::SetConsoleMode(keyboard_, kInputMode) || !::SetConsoleMode(screen_, kOutputMode)) {
    return lastFailure();
  }
  return ConsoleStatus::success();
}

ConsoleStatus Console::openAndSave() {
  keyboard_ = openConsoleFile(L"CONIN$");
  if (keyboard_ == INVALID_HANDLE_VALUE) return lastFailure();
  screen_ = openConsoleFile(L"CONOUT$");
  if (screen_ == INVALID_HANDLE_VALUE) {
    ConsoleStatus failed = lastFailure();
    ::CloseHandle(keyboard_);
    keyboard_ = INVALID_HANDLE_VALUE;
    return failed;
  }
  started_ = true;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleMode(keyboard_, &saved_.inputMode) ||
      !::GetConsoleMode(screen_, &saved_.outputMode) ||
      !::GetConsoleScreenBufferInfo(screen_, &info)) {
    return lastFailure();
  }
  saved_.input = keyboard_;
  saved_.output = screen_;
  saved_.attributes = info.wAttributes;
  cursor_.setColumns(info.dwSize.X);
  return ConsoleStatus::success();
}

ConsoleStatus Console::clearScreen() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_, &info)) return lastFailure();
  WORD colours = 0;
  DWORD done = 0;
  if (!::ReadConsoleOutputAttribute(screen_, &colours, 1, info.dwCursorPosition, &done)) {
    return lastFailure();
  }
  colours = static_cast<WORD>(colours & kColourBits & ~kBlink);
  const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home{0, 0};
  // The text written from now on takes the cleared screen's colours, as the
  // PC's text takes the colours of the cells it is written in.
  if (!::FillConsoleOutputCharacterW(screen_, L' ', cells, home, &done) ||
      !::FillConsoleOutputAttribute(screen_, colours, cells, home, &done) ||
      !::SetConsoleTextAttribute(screen_, colours) || !::SetConsoleCursorPosition(screen_, home)) {
    return lastFailure();
  }
  cursor_.setColumns(info.dwSize.X);
  cursor_.home();
  return ConsoleStatus::success();
}

ConsoleStatus Console::writeLine(std::string_view text) {
  if (takeBreakNoted()) return actOnBreak();
  if (ConsoleStatus status = write(text); !status.ok()) return status;
  output_.append(L"\r\n");
  cursor_.home();
  if (output_.size() >= kOutputLimit) return flush();
  return ConsoleStatus::success();
}

ConsoleStatus Console::write(std::string_view text) {
  for (char character : text) {
    auto byte = static_cast<unsigned char>(character);
    DosByte effect = cursor_.take(byte);
    if (effect == DosByte::nothing) continue;
    output_.push_back(kWideGlyphs[byte]);
    if (effect == DosByte::glyphEndingRow) output_.append(L"\r\n");
    if (byte == kLineFeed && cursor_.column() != 0) {
      if (lineFeeds_.size() == kMostLineFeeds) {
        // This line feed goes out too; its column is put back at the next send.
        if (ConsoleStatus status = send(); !status.ok()) return status;
      }
      lineFeeds_.push_back({output_.size(), static_cast<SHORT>(cursor_.column())});
    }
  }
  return ConsoleStatus::success();
}

ConsoleStatus Console::readKey(std::uint8_t& code) {
  for (;;) {
    if (takeBreakNoted()) return actOnBreak();
    if (takeCode(code)) return ConsoleStatus::success();
    if (recordStart_ < recordEnd_) {
      takeRecord(records_[recordStart_++]);
      continue;
    }
    if (ConsoleStatus status = waitAndReadInput(); !status.ok()) return status;
  }
}

bool Console::takeCode(std::uint8_t& code) {
  if (heldCode_) {
    code = *heldCode_;
    heldCode_.reset();
    return true;
  }
  if (pressesLeft_ == 0) return false;
  --pressesLeft_;
  code = press_.first;
  if (press_.hasSecond) heldCode_ = press_.second;
  return true;
}

void Console::takeRecord(const INPUT_RECORD& record) {
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    cursor_.setColumns(record.Event.WindowBufferSizeEvent.dwSize.X);
    return;
  }
  if (record.EventType != KEY_EVENT) return;  // focus, menu and mouse events
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  if (std::optional<KeyCodes> codes = keyRecordCodes(key)) {
    press_ = *codes;
    // A count of 0 is still the one press the record reports.
    pressesLeft_ = std::max<unsigned>(1, key.wRepeatCount);
  }
}

ConsoleStatus Console::waitAndReadInput() {
  DWORD events = 0;
  if (!output_.empty()) {
    // What was written must be on the screen before the program waits. When
    // keys are already typed ahead nothing waits, and the blocks they pass
    // go out together.
    if (!::GetNumberOfConsoleInputEvents(keyboard_, &events)) return lastFailure();
    if (events == 0) {
      if (ConsoleStatus status = flush(); !status.ok()) return status;
    }
  }
  if (events == 0) {
    const HANDLE waitFor[2] = {keyboard_, breakNotedEvent()};
    DWORD woken = ::WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);
    if (woken == WAIT_FAILED) return lastFailure();
    if (woken != WAIT_OBJECT_0) return ConsoleStatus::success();  // the break key, acted on next
  }
  DWORD read = 0;
  if (!::ReadConsoleInputW(keyboard_, records_.data(), static_cast<DWORD>(records_.size()),
                           &read)) {
    return lastFailure();
  }
  recordStart_ = 0;
  recordEnd_ = read;
  return ConsoleStatus::success();
}

std::size_t Console::pausesReady(std::size_t limit) const {
  auto codesOf = [](const KeyCodes& codes, unsigned presses) {
    return std::size_t{presses} * (codes.hasSecond ? 2 : 1);
  };
  std::size_t ready = (heldCode_ ? 1 : 0) + codesOf(press_, pressesLeft_);
  for (std::size_t next = recordStart_; next < recordEnd_ && ready < limit; ++next) {
    const INPUT_RECORD& record = records_[next];
    if (record.EventType != KEY_EVENT) continue;
    if (std::optional<KeyCodes> codes = keyRecordCodes(record.Event.KeyEvent)) {
      ready += codesOf(*codes, std::max<unsigned>(1, record.Event.KeyEvent.wRepeatCount));
    }
  }
  return std::min(ready, limit);
}

ConsoleStatus Console::actOnBreak() {
  // Keys typed ahead die with the run, as in the PC's keyboard buffer.
  static_cast<void>(::FlushConsoleInputBuffer(keyboard_));
  recordStart_ = recordEnd_ = 0;
  pressesLeft_ = 0;
  heldCode_.reset();
  // What the listing wrote goes out before the "^C".
  static_cast<void>(write("^C"));
  output_.append(L"\r\n");
  cursor_.home();
  static_cast<void>(flush());
  return ConsoleStatus::breakPressed();
}

ConsoleStatus Console::flush() {
  ConsoleStatus status = send();
  output_.clear();
  lineFeeds_.clear();
  return status;
}

ConsoleStatus Console::send() {
  std::size_t sent = 0;
  for (const LineFeed& lineFeed : lineFeeds_) {
    if (ConsoleStatus status = writeAll(output_.data() + sent, lineFeed.end - sent); !status.ok()) {
      return status;
    }
    sent = lineFeed.end;
    if (ConsoleStatus status = keepColumnAfterLineFeed(lineFeed.column); !status.ok()) {
      return status;
    }
  }
  ConsoleStatus status = writeAll(output_.data() + sent, output_.size() - sent);
  // What was sent is dropped, whatever became of it; the rest waits.
  output_.clear();
  lineFeeds_.clear();
  return status;
}

ConsoleStatus Console::writeAll(const wchar_t* text, std::size_t count) {
  while (count > 0) {
    DWORD written = 0;
    // At most the output limit and a line: the count fits a DWORD.
    if (!::WriteConsoleW(screen_, text, static_cast<DWORD>(count), &written, nullptr)) {
      return lastFailure();
    }
    if (written == 0) return ConsoleStatus::failure(ERROR_WRITE_FAULT);
    text += written;
    count -= written;
  }
  return ConsoleStatus::success();
}

ConsoleStatus Console::keepColumnAfterLineFeed(SHORT column) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_, &info)) return lastFailure();
  if (!::SetConsoleCursorPosition(screen_, COORD{column, info.dwCursorPosition.Y})) {
    return lastFailure();
  }
  return ConsoleStatus::success();
}

ConsoleStatus Console::release() {
  if (!started_) return ConsoleStatus::success();
  started_ = false;
  // The modes go back first, while the close handler would still put them
  // back too; then the handler goes, and the handles are closed.
  int error = 0;
  if (changedConsole.exchange(nullptr) == &saved_) error = putBack(saved_);
  setCloseAction(nullptr);
  removeCtrlHandler();
  for (HANDLE* handle : {&keyboard_, &screen_}) {
    if (*handle == INVALID_HANDLE_VALUE) continue;
    if (!::CloseHandle(*handle) && error == 0) error = lastError();
    *handle = INVALID_HANDLE_VALUE;
  }
  return error == 0 ? ConsoleStatus::success() : ConsoleStatus::failure(error);
}

void restoreTerminalNow() { putBackChangedNow(); }

}  // namespace console
