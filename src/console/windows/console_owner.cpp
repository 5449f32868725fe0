#include "console/windows/console_owner.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "console/cp437.h"
#include "console/windows/ctrl_events.h"
#include "console/windows/key_records.h"
#include "system/windows/error_number.h"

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

ConsoleStatus lastFailure() { return ConsoleStatus::failure(sys::lastErrorNumber()); }

// What each byte puts in the console's output: its glyph, or for the four
// controls the character the console acts on itself.
std::array<wchar_t, 256> makeWideGlyphs() {
  std::array<wchar_t, 256> glyphs{};
  for (unsigned code = 0; code < glyphs.size(); ++code) {
    auto byte = static_cast<unsigned char>(code);
    glyphs[code] =
        isPcControl(byte) ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(cp437CodePoint(byte));
  }
  return glyphs;
}

const std::array<wchar_t, 256> kWideGlyphs = makeWideGlyphs();

// The console whose modes are changed now, for the way out that cannot wait
// for release: the console window closed.
std::atomic<const SavedConsole*> changedConsole{nullptr};

// Returns 0 or the error number of the first step that failed.
int putBack(const SavedConsole& saved) {
  int error = 0;
  if (!::SetConsoleMode(saved.input, saved.inputMode) && error == 0) error = sys::lastErrorNumber();
  if (!::SetConsoleMode(saved.output, saved.outputMode) && error == 0)
    error = sys::lastErrorNumber();
  if (!::SetConsoleTextAttribute(saved.output, saved.attributes) && error == 0)
    error = sys::lastErrorNumber();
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

SHORT widthOf(const SMALL_RECT& window) {
  return static_cast<SHORT>(window.Right - window.Left + 1);
}
SHORT heightOf(const SMALL_RECT& window) {
  return static_cast<SHORT>(window.Bottom - window.Top + 1);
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
  colours_ = info.wAttributes;
  takeScreen(info);
  return ConsoleStatus::success();
}

void WindowsConsoleOwner::takeScreen(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  area_.top = info.srWindow.Top;
  area_.rows = std::max<SHORT>(1, heightOf(info.srWindow));
  area_.bufferColumns = std::max<SHORT>(1, info.dwSize.X);
  area_.scrollsItself = info.srWindow.Top == 0 && info.srWindow.Bottom >= info.dwSize.Y - 1;
  cursor_.setColumns(widthOf(info.srWindow));
}

// The window or the buffer changed size: what was written goes out as it
// was laid out, and the lines from now on take the new screen.
ConsoleStatus WindowsConsoleOwner::takeNewSize() {
  newSize_ = false;
  if (ConsoleStatus flushed = flush(); !flushed.ok()) return flushed;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_, &info)) return lastFailure();
  takeScreen(info);
  const int row = info.dwCursorPosition.Y - area_.top;
  row_ = static_cast<SHORT>(std::clamp(row, 0, area_.rows - 1));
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
  takeScreen(info);
  // The text written from now on takes the cleared screen's colours, as the
  // PC's text takes the colours of the cells it is written in.
  colours_ = static_cast<WORD>(colours & kColourBits & ~kBlink);
  if (ConsoleStatus blanked = blankRows(0, area_.rows); !blanked.ok()) return blanked;
  if (!::SetConsoleTextAttribute(screen_, colours_)) return lastFailure();
  cursor_.home();
  row_ = 0;
  return putCursor(0, 0);
}

// `count` of the window's rows from its row `first`, across the buffer's
// width, in the text's colours: the history above and below them stays.
ConsoleStatus WindowsConsoleOwner::blankRows(SHORT first, SHORT count) {
  const auto cells = static_cast<DWORD>(area_.bufferColumns) * static_cast<DWORD>(count);
  const COORD top{0, static_cast<SHORT>(area_.top + first)};
  DWORD done = 0;
  if (!::FillConsoleOutputCharacterW(screen_, L' ', cells, top, &done) ||
      !::FillConsoleOutputAttribute(screen_, colours_, cells, top, &done)) {
    return lastFailure();
  }
  return ConsoleStatus::success();
}

ConsoleStatus WindowsConsoleOwner::writeLine(std::string_view text) {
  if (ConsoleStatus status = write(text); !status.ok()) return status;
  if (ConsoleStatus status = lineEnd(); !status.ok()) return status;
  if (output_.size() >= kOutputLimit) return flush();
  return ConsoleStatus::success();
}

ConsoleStatus WindowsConsoleOwner::write(std::string_view text) {
  for (char character : text) {
    auto byte = static_cast<unsigned char>(character);
    PcByte effect = cursor_.take(byte);
    if (effect == PcByte::nothing) continue;
    // Room for this glyph, a row's line end and the break key's "^C" line.
    if (!output_.hasRoomFor(3 + 4)) {
      if (ConsoleStatus status = flush(); !status.ok()) return status;
    }
    if (byte == kLineFeed) {
      if (ConsoleStatus status = lineFeed(static_cast<SHORT>(cursor_.column())); !status.ok()) {
        return status;
      }
      continue;
    }
    output_.append(kWideGlyphs[byte]);
    if (effect == PcByte::glyphEndingRow) {
      output_.append(L'\r');
      if (ConsoleStatus status = lineFeed(0); !status.ok()) return status;
    }
  }
  return ConsoleStatus::success();
}

ConsoleStatus WindowsConsoleOwner::lineEnd() {
  output_.append(L'\r');
  cursor_.home();
  return lineFeed(0);
}

// A line feed, with the cursor in `column` after it: the console's own, or
// on the window's last row the scroll of the window's rows.
ConsoleStatus WindowsConsoleOwner::lineFeed(SHORT column) {
  if (output_.fixupsFull()) {
    if (ConsoleStatus status = flush(); !status.ok()) return status;
  }
  if (row_ + 1 < area_.rows) {
    ++row_;
    output_.lineFeed(column);
  } else if (area_.scrollsItself) {
    output_.lineFeed(column);
  } else {
    output_.lastRowLineFeed(column, area_.rows);
  }
  return ConsoleStatus::success();
}

ConsoleStatus WindowsConsoleOwner::takeNoted() {
  if (takeBreakNoted()) return endWithBreak();
  // A Ctrl-C typed is the break key once it is the next key, as the PC's
  // break check finds it at the head of the keyboard buffer: behind keys
  // typed before it, it waits for them. Records that are no press (a key
  // let go) are read past to find the next one.
  while (!nextPressAtHand() && inputAtHand()) {
    if (ConsoleStatus status = readRecords(); !status.ok()) return status;
  }
  if (breakKeyIsNext()) return endWithBreak();
  if (newSize_) return takeNewSize();
  return ConsoleStatus::success();
}

bool WindowsConsoleOwner::nextPressAtHand() {
  while (pressesLeft_ == 0) {
    if (recordStart_ == recordEnd_) return false;
    takeRecord(records_[recordStart_++]);
  }
  return true;
}

bool WindowsConsoleOwner::breakKeyIsNext() { return nextPressAtHand() && press_.breakKey; }

bool WindowsConsoleOwner::takeKey(KeyCodes& codes) {
  if (!nextPressAtHand() || press_.breakKey) return false;
  --pressesLeft_;
  codes = press_.codes;
  const std::uint64_t pauses = codes.hasSecond ? 2 : 1;
  pausesToCome_ -= std::min(pausesToCome_, pauses);
  return true;
}

void WindowsConsoleOwner::takeRecord(const INPUT_RECORD& record) {
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    newSize_ = true;  // acted on before the next line
    return;
  }
  if (record.EventType != KEY_EVENT) return;  // focus, menu and mouse events
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  if (std::optional<TakenKey> press = keyRecordPress(key)) {
    press_ = *press;
    // A count of 0 is still the one press the record reports.
    pressesLeft_ = std::max<unsigned>(1, key.wRepeatCount);
  }
}

// The console's input handle is signalled while its buffer holds input.
bool WindowsConsoleOwner::inputAtHand() {
  return ::WaitForSingleObject(keyboard_, 0) == WAIT_OBJECT_0;
}

ConsoleStatus WindowsConsoleOwner::waitForInput() {
  // A Ctrl-C at the head is acted on at the next takeNoted.
  if (breakKeyIsNext()) return ConsoleStatus::success();
  // What was written must be on the screen before the program waits. While
  // keys typed ahead are still coming nothing waits, and the blocks they
  // pass go out together.
  if (!inputAtHand()) {
    if (ConsoleStatus flushed = flush(); !flushed.ok()) return flushed;
  }
  const HANDLE waitFor[2] = {keyboard_, breakNotedEvent()};
  DWORD woken = ::WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);
  if (woken == WAIT_FAILED) return lastFailure();
  if (woken != WAIT_OBJECT_0) return ConsoleStatus::success();  // the break key, acted on next
  return readRecords();
}

// Takes what input waits, the records before it all taken: it does not wait
// when called with input at hand. A record holds at most one key press (its
// repeats aside), of two codes at most, so no more records are read than
// half the pauses to come: every one of them is needed, and the keys typed
// past the last pause stay in the console's input.
ConsoleStatus WindowsConsoleOwner::readRecords() {
  const auto wanted = std::max<std::uint64_t>(1, pausesToCome_ / 2);
  const auto count = static_cast<DWORD>(std::min<std::uint64_t>(records_.size(), wanted));
  DWORD read = 0;
  if (!::ReadConsoleInputW(keyboard_, records_.data(), count, &read)) return lastFailure();
  recordStart_ = 0;
  recordEnd_ = read;
  return ConsoleStatus::success();
}

std::size_t WindowsConsoleOwner::keysAtHand(std::size_t limit) const {
  auto codesOf = [](const TakenKey& key, unsigned presses) {
    return std::size_t{presses} * (key.codes.hasSecond ? 2 : 1);
  };
  // No pause ends after a Ctrl-C: it ends the run.
  if (pressesLeft_ > 0 && press_.breakKey) return 0;
  std::size_t ready = codesOf(press_, pressesLeft_);
  for (std::size_t next = recordStart_; next < recordEnd_ && ready < limit; ++next) {
    const INPUT_RECORD& record = records_[next];
    if (record.EventType != KEY_EVENT) continue;
    if (std::optional<TakenKey> press = keyRecordPress(record.Event.KeyEvent)) {
      if (press->breakKey) break;
      ready += codesOf(*press, std::max<unsigned>(1, record.Event.KeyEvent.wRepeatCount));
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
  static_cast<void>(lineEnd());
  static_cast<void>(flush());
  return ConsoleStatus::breakPressed();
}

ConsoleStatus WindowsConsoleOwner::flush() {
  return output_.flush(
      [this](const wchar_t* text, std::size_t count) { return writeAll(text, count); },
      [this](SHORT column) { return keepColumnAfterLineFeed(column); },
      [this](SHORT rows, SHORT column) { return scrollRows(rows, column); });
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

ConsoleStatus WindowsConsoleOwner::putCursor(SHORT column, SHORT screenRow) {
  const COORD place{column, static_cast<SHORT>(area_.top + screenRow)};
  if (!::SetConsoleCursorPosition(screen_, place)) return lastFailure();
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

// The PC's scroll of the screen, `rows` rows at once: the window's rows move
// up, those that come in are blank in the text's colours, and the cursor
// stands `rows` - 1 rows above the last, in `column`.
ConsoleStatus WindowsConsoleOwner::scrollRows(SHORT rows, SHORT column) {
  if (rows < area_.rows) {
    const auto right = static_cast<SHORT>(area_.bufferColumns - 1);
    const auto bottom = static_cast<SHORT>(area_.top + area_.rows - 1);
    const SMALL_RECT window{0, area_.top, right, bottom};
    const SMALL_RECT kept{0, static_cast<SHORT>(area_.top + rows), right, bottom};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = colours_;
    if (!::ScrollConsoleScreenBufferW(screen_, &kept, &window, COORD{0, area_.top}, &blank)) {
      return lastFailure();
    }
  }
  // The scroll fills only the rows of `kept` that the move leaves: past half
  // the window, the rows between the kept rows' new place and their old one
  // would keep their text. The rows that come in are blanked here.
  const auto firstNew = static_cast<SHORT>(area_.rows - rows);
  if (ConsoleStatus blanked = blankRows(firstNew, rows); !blanked.ok()) return blanked;
  return putCursor(column, firstNew);
}

ConsoleStatus WindowsConsoleOwner::release() {
  if (!started_) return ConsoleStatus::success();
  // What the listing wrote goes out first, where a report will follow it.
  static_cast<void>(flush());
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
    if (!::CloseHandle(*handle) && error == 0) error = sys::lastErrorNumber();
    *handle = INVALID_HANDLE_VALUE;
  }
  return error == 0 ? ConsoleStatus::success() : ConsoleStatus::failure(error);
}

}  // namespace console
