#include "console/windows/console_owner.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "console/console.h"
#include "console/cp437.h"
#include "console/windows/ctrl_events.h"
#include "console/windows/key_records.h"
#include "windows/error_number.h"

namespace console {
namespace {

// No processed input: Ctrl-C is a key record like the others.
constexpr DWORD kInputMode = ENABLE_WINDOW_INPUT;
// No wrap of the console's own: a glyph in the last column leaves the cursor
// there, and the writer ends the row itself, as the PC does at once.
constexpr DWORD kOutputMode = ENABLE_PROCESSED_OUTPUT;
// The PC's blink bit; Windows shows it as a bright background.
constexpr WORD kBlink = BACKGROUND_INTENSITY;
constexpr WORD kColourBits = 0xFF;

int lastError() { return windows::lastErrorNumber(); }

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

// The close path's way back; it runs with the console held.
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

ConsoleStatus WindowsConsoleOwner::start() {
  if (ConsoleStatus status = openAndSave(); !status.ok()) return status;
  setRunEnding(false);
  setCloseAction(putBackChangedNow);
  if (int error = installCtrlHandler(); error != 0) return ConsoleStatus::failure(error);
  changedConsole.store(&saved_);
  if (!::SetConsoleMode(keyboard_, kInputMode) || !::SetConsoleMode(screen_, kOutputMode)) {
    return lastFailure();
  }
  return ConsoleStatus::success();
}

ConsoleStatus WindowsConsoleOwner::openAndSave() {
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

ConsoleStatus WindowsConsoleOwner::clearScreen() {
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

ConsoleStatus WindowsConsoleOwner::writeLine(std::string_view text) {
  if (ConsoleStatus status = write(text); !status.ok()) return status;
  append(L"\r\n", 2);
  cursor_.home();
  if (outputEnd_ >= kOutputLimit) return sendOutput();
  return ConsoleStatus::success();
}

void WindowsConsoleOwner::append(const wchar_t* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) output_[outputEnd_++] = text[i];
}

ConsoleStatus WindowsConsoleOwner::write(std::string_view text) {
  for (char character : text) {
    auto byte = static_cast<unsigned char>(character);
    DosByte effect = cursor_.take(byte);
    if (effect == DosByte::nothing) continue;
    // Room for this glyph, a row's line end and the break key's "^C" line.
    if (outputEnd_ + 3 + 4 > output_.size()) {
      if (ConsoleStatus status = send(); !status.ok()) return status;
    }
    output_[outputEnd_++] = kWideGlyphs[byte];
    if (effect == DosByte::glyphEndingRow) append(L"\r\n", 2);
    if (byte == kLineFeed && cursor_.column() != 0) {
      if (lineFeedCount_ == kMostLineFeeds) {
        // This line feed goes out too; its column is put back at the next send.
        if (ConsoleStatus status = send(); !status.ok()) return status;
      }
      lineFeeds_[lineFeedCount_++] = {outputEnd_, static_cast<SHORT>(cursor_.column())};
    }
  }
  return ConsoleStatus::success();
}

ConsoleStatus WindowsConsoleOwner::takeNoted() {
  if (takeBreakNoted()) return endWithBreak();
  // A Ctrl-C typed is the break key once it is the next key, as the PC's
  // break check finds it at the head of the keyboard buffer: behind keys
  // typed before it, it waits for them.
  if (!nextPressAtHand() && inputAtHand()) {
    if (ConsoleStatus status = readRecords(); !status.ok()) return status;
    nextPressAtHand();
  }
  if (pressesLeft_ > 0 && press_ == kCtrlC) return endWithBreak();
  return ConsoleStatus::success();
}

bool WindowsConsoleOwner::nextPressAtHand() {
  while (pressesLeft_ == 0) {
    if (recordStart_ == recordEnd_) return false;
    takeRecord(records_[recordStart_++]);
  }
  return true;
}

bool WindowsConsoleOwner::takeKey(KeyCodes& codes) {
  if (!nextPressAtHand()) return false;
  --pressesLeft_;
  codes = press_;
  return true;
}

void WindowsConsoleOwner::takeRecord(const INPUT_RECORD& record) {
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

// The console's input handle is signalled while its buffer holds input.
bool WindowsConsoleOwner::inputAtHand() {
  return ::WaitForSingleObject(keyboard_, 0) == WAIT_OBJECT_0;
}

ConsoleStatus WindowsConsoleOwner::waitForInput() {
  const HANDLE waitFor[2] = {keyboard_, breakNotedEvent()};
  DWORD woken = ::WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);
  if (woken == WAIT_FAILED) return lastFailure();
  if (woken != WAIT_OBJECT_0) return ConsoleStatus::success();  // the break key, acted on next
  return readRecords();
}

// Takes what input waits, the records before it all taken: it does not wait
// when called with input at hand.
ConsoleStatus WindowsConsoleOwner::readRecords() {
  DWORD read = 0;
  if (!::ReadConsoleInputW(keyboard_, records_.data(), static_cast<DWORD>(records_.size()),
                           &read)) {
    return lastFailure();
  }
  recordStart_ = 0;
  recordEnd_ = read;
  return ConsoleStatus::success();
}

std::size_t WindowsConsoleOwner::keysAtHand(std::size_t limit) const {
  auto codesOf = [](const KeyCodes& codes, unsigned presses) {
    return std::size_t{presses} * (codes.hasSecond ? 2 : 1);
  };
  std::size_t ready = codesOf(press_, pressesLeft_);
  for (std::size_t next = recordStart_; next < recordEnd_ && ready < limit; ++next) {
    const INPUT_RECORD& record = records_[next];
    if (record.EventType != KEY_EVENT) continue;
    if (std::optional<KeyCodes> codes = keyRecordCodes(record.Event.KeyEvent)) {
      ready += codesOf(*codes, std::max<unsigned>(1, record.Event.KeyEvent.wRepeatCount));
    }
  }
  return std::min(ready, limit);
}

ConsoleStatus WindowsConsoleOwner::endWithBreak() {
  // From here the process ends with the break key's status, whatever comes.
  setRunEnding(true);
  // Keys typed ahead die with the run, as in the PC's keyboard buffer.
  static_cast<void>(::FlushConsoleInputBuffer(keyboard_));
  recordStart_ = recordEnd_ = 0;
  pressesLeft_ = 0;
  // What the listing wrote goes out before the "^C".
  static_cast<void>(write("^C"));
  append(L"\r\n", 2);
  cursor_.home();
  static_cast<void>(sendOutput());
  return ConsoleStatus::breakPressed();
}

ConsoleStatus WindowsConsoleOwner::sendOutput() { return send(); }

ConsoleStatus WindowsConsoleOwner::send() {
  std::size_t sent = 0;
  ConsoleStatus status = ConsoleStatus::success();
  for (std::size_t i = 0; i < lineFeedCount_ && status.ok(); ++i) {
    const LineFeed& lineFeed = lineFeeds_[i];
    status = writeAll(output_.data() + sent, lineFeed.end - sent);
    sent = lineFeed.end;
    if (status.ok()) status = keepColumnAfterLineFeed(lineFeed.column);
  }
  if (status.ok()) status = writeAll(output_.data() + sent, outputEnd_ - sent);
  // What was sent is dropped, whatever became of it: nothing is written twice.
  outputEnd_ = 0;
  lineFeedCount_ = 0;
  return status;
}

ConsoleStatus WindowsConsoleOwner::writeAll(const wchar_t* text, std::size_t count) {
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

ConsoleStatus WindowsConsoleOwner::keepColumnAfterLineFeed(SHORT column) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_, &info)) return lastFailure();
  if (!::SetConsoleCursorPosition(screen_, COORD{column, info.dwCursorPosition.Y})) {
    return lastFailure();
  }
  return ConsoleStatus::success();
}

ConsoleStatus WindowsConsoleOwner::release() {
  if (!started_) return ConsoleStatus::success();
  started_ = false;
  setRunEnding(true);
  // The close path puts the console back too: held, only one of them does,
  // and never while the other closes the handles.
  ConsoleHold hold;
  int error = 0;
  if (changedConsole.exchange(nullptr) == &saved_) error = putBack(saved_);
  setCloseAction(nullptr);
  for (HANDLE* handle : {&keyboard_, &screen_}) {
    if (*handle == INVALID_HANDLE_VALUE) continue;
    if (!::CloseHandle(*handle) && error == 0) error = lastError();
    *handle = INVALID_HANDLE_VALUE;
  }
  return error == 0 ? ConsoleStatus::success() : ConsoleStatus::failure(error);
}

}  // namespace console
