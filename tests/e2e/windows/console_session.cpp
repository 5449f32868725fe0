#include "console_session.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

namespace wintest {

namespace {

using Clock = std::chrono::steady_clock;
constexpr milliseconds kPollInterval{10};

// Call it right after the failing call, before another API call can replace the thread's last
// error.
std::string lastErrorText(const char* what) {
  return std::string(what) + " failed with error " + std::to_string(::GetLastError());
}

// One argument as the C runtime's command-line parser reads it back:
// quoted, with the backslashes before a quote (or before the closing quote)
// doubled and the quote escaped.
std::wstring quoteArgument(std::wstring_view argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean. Before a quote, n
    // of them become 2n + 1: one backslash and a quote come out as three backslashes and a quote.
    // Before another character they stay as they were.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Backslashes at the end stand before the closing quote, so a directory ending in one gets two;
  // with one, the closing quote would be read as part of the argument.
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring commandLine(const LaunchOptions& options) {
  std::wstring line = quoteArgument(options.program.wstring());
  for (const std::wstring& argument : options.arguments) line += L" " + quoteArgument(argument);
  return line;
}

// CONIN$ and CONOUT$ name the attached console itself, so this works even where the tests'
// standard handles are redirected to files or pipes.
HANDLE openConsole(const wchar_t* name, BOOL inheritable = FALSE) {
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, inheritable};
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &security, OPEN_EXISTING, 0, nullptr);
}

// CreateProcessW with the handles inherited. Under wine, a new process that
// ends before it has finished starting, with no status of its own, makes
// CreateProcessW fail with ERROR_INTERNAL_ERROR: none of the program's code
// has run, and its own failures to start (a missing DLL, a DLL that fails
// to load) give other errors. CI saw it once, so the start is tried again,
// a few times at most, and only then.
constexpr int kStartAttempts = 3;

BOOL createProcess(const std::wstring& line, DWORD flags, const wchar_t* directory,
                   STARTUPINFOW& startup, PROCESS_INFORMATION& process) {
  for (int attempt = 1;; ++attempt) {
    std::wstring writable = line;  // CreateProcessW may write into it
    if (::CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, flags, nullptr,
                         directory, &startup, &process)) {
      return TRUE;
    }
    if (::GetLastError() != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) return FALSE;
  }
}

// The tests' own answer to a Ctrl-C or Ctrl-Break meant for the program.
BOOL WINAPI ignoreBreakInTests(DWORD) { return TRUE; }

// Standard handles for the program: the console for input and errors, and
// for output unless it is a file. Each is inheritable, and closed once the
// program has its copies.
class StandardHandles {
 public:
  // The destructor closes the handles, so a copy would close them a second time.
  StandardHandles(const StandardHandles&) = delete;
  StandardHandles& operator=(const StandardHandles&) = delete;
  StandardHandles() = default;
  ~StandardHandles() {
    // Also covers an open that failed halfway: handles never opened still hold
    // INVALID_HANDLE_VALUE and are passed over.
    for (HANDLE handle : {input, output, error}) {
      if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
  }
  // Standard output is the file at `outputPath`, or the console when empty.
  std::string open(const std::filesystem::path& outputPath) {
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    output = outputPath.empty()
                 ? openConsole(L"CONOUT$", TRUE)
                 : ::CreateFileW(outputPath.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 &security, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Checked before the next opens, which could replace the error code this one left.
    if (output == INVALID_HANDLE_VALUE) return lastErrorText("opening the standard output");
    input = openConsole(L"CONIN$", TRUE);
    error = openConsole(L"CONOUT$", TRUE);
    if (input == INVALID_HANDLE_VALUE || error == INVALID_HANDLE_VALUE) {
      return lastErrorText("opening the console for the program");
    }
    return {};
  }
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE error = INVALID_HANDLE_VALUE;
};

}  // namespace

// Press and release of a key differ only in bKeyDown; the other fields are the same in both.
INPUT_RECORD keyRecord(const KeyPress& key, bool down) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& event = record.Event.KeyEvent;
  event.bKeyDown = down ? TRUE : FALSE;
  event.wRepeatCount = key.repeatCount;
  event.wVirtualKeyCode = key.virtualKey;
  event.wVirtualScanCode = key.scanCode;
  event.uChar.UnicodeChar = key.character;
  event.dwControlKeyState = key.controlKeys;
  return record;
}

std::unique_ptr<ConsoleSession> ConsoleSession::start(const LaunchOptions& options,
                                                      std::string& error) {
  std::unique_ptr<ConsoleSession> session(new ConsoleSession);
  error = session->makeConsole(options.size);
  if (error.empty()) error = session->showBefore(options);
  if (error.empty()) error = session->placeWindow(options.size);
  if (!error.empty()) return nullptr;
  std::wstring line = commandLine(options);
  std::wstring directory = options.workingDirectory.wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The program's standard handles are the console, as when a user starts
  // it, not the tests' own output; or standard output is the file asked for.
  StandardHandles handles;
  error = handles.open(options.standardOutputPath);
  if (!error.empty()) return nullptr;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles.input;
  startup.hStdOutput = handles.output;
  startup.hStdError = handles.error;
  // No new console: the program shares the test's.
  if (!createProcess(line, CREATE_UNICODE_ENVIRONMENT,
                     directory.empty() ? nullptr : directory.c_str(), startup, session->process_)) {
    error = lastErrorText("CreateProcessW");
    return nullptr;
  }
  return session;
}

std::string ConsoleSession::makeConsole(ConsoleSize size) {
  // A handler function is not inherited by child processes, unlike the ignore setting made with a
  // null handler, so the program under test still gets its Ctrl-C. The destructor takes the
  // handler out again.
  if (!::SetConsoleCtrlHandler(ignoreBreakInTests, TRUE))
    return lastErrorText("SetConsoleCtrlHandler");
  input_ = openConsole(L"CONIN$");
  output_ = openConsole(L"CONOUT$");
  if (input_ == INVALID_HANDLE_VALUE || output_ == INVALID_HANDLE_VALUE) {
    return lastErrorText("opening CONIN$ and CONOUT$");
  }
  // A buffer dimension of 0 or less means the same as the window's: 80 columns by 25 rows with no
  // buffer size give an 80x25 buffer, and a window from 0,0 to 79,24, as its corners are
  // inclusive.
  const COORD buffer{size.bufferColumns > 0 ? size.bufferColumns : size.columns,
                     size.bufferRows > 0 ? size.bufferRows : size.rows};
  // The window must fit in the buffer at every step, and the buffer starts
  // taller, so the window shrinks first.
  const SMALL_RECT window{0, 0, static_cast<SHORT>(size.columns - 1),
                          static_cast<SHORT>(size.rows - 1)};
  if (!::SetConsoleWindowInfo(output_, TRUE, &window)) return lastErrorText("SetConsoleWindowInfo");
  if (!::SetConsoleScreenBufferSize(output_, buffer)) {
    return lastErrorText("SetConsoleScreenBufferSize");
  }
  // The size is read back, so a test does not run on a screen of another shape than it asked for.
  CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
  if (info.dwSize.X != buffer.X || info.dwSize.Y != buffer.Y) {
    return "the console is " + std::to_string(info.dwSize.X) + "x" + std::to_string(info.dwSize.Y);
  }
  modesAtStart_ = modes();
  return {};
}

// Moves the window down to row windowTop of the buffer. Both edges are inclusive: top 275 with 25
// rows covers rows 275 to 299, so the buffer needs at least 300 rows.
std::string ConsoleSession::placeWindow(ConsoleSize size) {
  const SMALL_RECT window{0, size.windowTop, static_cast<SHORT>(size.columns - 1),
                          static_cast<SHORT>(size.windowTop + size.rows - 1)};
  if (!::SetConsoleWindowInfo(output_, TRUE, &window)) return lastErrorText("placing the window");
  const SMALL_RECT placed = bufferInfo().srWindow;
  if (placed.Top != window.Top || placed.Bottom != window.Bottom || placed.Left != window.Left ||
      placed.Right != window.Right) {
    return "the window is at rows " + std::to_string(placed.Top) + " to " +
           std::to_string(placed.Bottom);
  }
  return {};
}

std::string ConsoleSession::showBefore(const LaunchOptions& options) {
  if (options.attributesBefore) {
    // The whole screen in those colours, as the `color` command leaves it.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    DWORD filled = 0;
    // Two settings are needed: the fill recolours the cells already there, 80 x 300 = 24000 of
    // them for a buffer of that size, and the text attribute colours what is written from now on.
    if (!::GetConsoleScreenBufferInfo(output_, &info) ||
        !::FillConsoleOutputAttribute(output_, *options.attributesBefore,
                                      static_cast<DWORD>(info.dwSize.X * info.dwSize.Y),
                                      COORD{0, 0}, &filled) ||
        !::SetConsoleTextAttribute(output_, *options.attributesBefore)) {
      return lastErrorText("setting the colours");
    }
  }
  DWORD written = 0;
  if (!options.screenBefore.empty() &&
      !::WriteConsoleW(output_, options.screenBefore.data(),
                       static_cast<DWORD>(options.screenBefore.size()), &written, nullptr)) {
    return lastErrorText("WriteConsoleW");
  }
  // Recorded before start launches the program, so these are the modes from before it could change
  // them.
  modesAtStart_ = modes();
  return {};
}

ConsoleSession::~ConsoleSession() {
  if (process_.hProcess != nullptr) {
    // A timeout of 0 only asks whether the program still runs. TerminateProcess returns before the
    // process is gone, hence the second wait: nothing may still be using the shared console when
    // the next session begins.
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_.hProcess, 1);
      ::WaitForSingleObject(process_.hProcess, INFINITE);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  ::SetConsoleCtrlHandler(ignoreBreakInTests, FALSE);
  if (input_ != INVALID_HANDLE_VALUE) ::CloseHandle(input_);
  if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
}

// Each key becomes a press followed by its release, so two keys queue four records.
void ConsoleSession::type(const std::vector<KeyPress>& keys) {
  std::vector<INPUT_RECORD> records;
  for (const KeyPress& key : keys) {
    records.push_back(keyRecord(key, true));
    records.push_back(keyRecord(key, false));
  }
  typeRecords(records);
}

void ConsoleSession::typeRecords(const std::vector<INPUT_RECORD>& records) {
  DWORD written = 0;
  // A partial write is an error too, since the test would go on with keys missing.
  if (!::WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written) ||
      written != records.size()) {
    throw std::runtime_error(lastErrorText("WriteConsoleInputW"));
  }
}

// Counts records, not keys: releases and other console events are included.
DWORD ConsoleSession::pendingInputEvents() const {
  DWORD events = 0;
  if (!::GetNumberOfConsoleInputEvents(input_, &events)) {
    throw std::runtime_error(lastErrorText("GetNumberOfConsoleInputEvents"));
  }
  return events;
}

std::vector<INPUT_RECORD> ConsoleSession::takeInput() {
  std::vector<INPUT_RECORD> records(pendingInputEvents());
  DWORD read = 0;
  if (!records.empty() &&
      !::ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &read)) {
    throw std::runtime_error(lastErrorText("ReadConsoleInputW"));
  }
  records.resize(read);
  return records;
}

// Changes the width and keeps the buffer's height. The new window spans all the buffer's rows, so
// that height must be one a window can have; otherwise the resize is refused and this throws.
void ConsoleSession::narrowTo(SHORT columns) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output_, &info)) {
    throw std::runtime_error(lastErrorText("GetConsoleScreenBufferInfo"));
  }
  // The window must fit in the buffer at every step: it shrinks first.
  const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1),
                          static_cast<SHORT>(info.dwSize.Y - 1)};
  if (!::SetConsoleWindowInfo(output_, TRUE, &window) ||
      !::SetConsoleScreenBufferSize(output_, COORD{columns, info.dwSize.Y})) {
    throw std::runtime_error(lastErrorText("resizing the console"));
  }
}

CONSOLE_SCREEN_BUFFER_INFO ConsoleSession::bufferInfo() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output_, &info)) {
    throw std::runtime_error(lastErrorText("GetConsoleScreenBufferInfo"));
  }
  return info;
}

// `index` counts from the top of the buffer, not of the window. The text has the row's full width,
// trailing blanks included.
std::wstring ConsoleSession::row(int index) const {
  const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
  std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
  DWORD read = 0;
  if (!::ReadConsoleOutputCharacterW(output_, text.data(), static_cast<DWORD>(text.size()),
                                     COORD{0, static_cast<SHORT>(index)}, &read)) {
    throw std::runtime_error(lastErrorText("ReadConsoleOutputCharacterW"));
  }
  text.resize(read);
  return text;
}

// Covers the whole buffer, also the rows outside the window. Each row is a separate read, so while
// the program is writing the result can mix older and newer output.
std::vector<std::wstring> ConsoleSession::rows() const {
  const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
  std::vector<std::wstring> all;
  for (int index = 0; index < info.dwSize.Y; ++index) all.push_back(row(index));
  return all;
}

std::vector<WORD> ConsoleSession::rowAttributes(int index) const {
  const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
  std::vector<WORD> attributes(static_cast<std::size_t>(info.dwSize.X));
  DWORD read = 0;
  if (!::ReadConsoleOutputAttribute(output_, attributes.data(),
                                    static_cast<DWORD>(attributes.size()),
                                    COORD{0, static_cast<SHORT>(index)}, &read)) {
    throw std::runtime_error(lastErrorText("ReadConsoleOutputAttribute"));
  }
  attributes.resize(read);
  return attributes;
}

COORD ConsoleSession::cursor() const { return bufferInfo().dwCursorPosition; }

WORD ConsoleSession::attributeAt(COORD cell) const {
  WORD attributes = 0;
  DWORD read = 0;
  // A cell outside the buffer yields no attribute, which the count check catches.
  if (!::ReadConsoleOutputAttribute(output_, &attributes, 1, cell, &read) || read != 1) {
    throw std::runtime_error(lastErrorText("ReadConsoleOutputAttribute"));
  }
  return attributes;
}

WORD ConsoleSession::textAttributes() const { return bufferInfo().wAttributes; }

ConsoleModes ConsoleSession::modes() const {
  ConsoleModes now;
  if (!::GetConsoleMode(input_, &now.input) || !::GetConsoleMode(output_, &now.output)) {
    throw std::runtime_error(lastErrorText("GetConsoleMode"));
  }
  return now;
}

// True also when the program has ended, so a caller that needs it alive must check that
// separately. The deadline is tested after the look, so even a zero timeout looks once.
bool ConsoleSession::waitUntilWaiting(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return true;
    // The keys first: a wait seen after they were all taken is a wait that
    // began after the last of them was acted on.
    if (pendingInputEvents() == 0 && threadWaitsForever(process_.hProcess, process_.hThread)) {
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// The text must stand within one row; text that wraps onto the next is not found. Output left from
// before the launch matches as well.
bool ConsoleSession::waitForText(std::wstring_view text, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    for (const std::wstring& line : rows()) {
      if (line.find(text) != std::wstring::npos) return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Gives nullopt if the program still runs at the timeout. The exit code is read only after the
// process has ended, so it cannot be mistaken for the "still active" code.
std::optional<DWORD> ConsoleSession::waitForExit(milliseconds timeout) {
  if (::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) !=
      WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD status = 0;
  if (!::GetExitCodeProcess(process_.hProcess, &status)) {
    throw std::runtime_error(lastErrorText("GetExitCodeProcess"));
  }
  return status;
}

namespace {

// The entry of NtWaitForMultipleObjects in ntdll: its place and its code.
struct WaitEntry {
  const unsigned char* start = nullptr;
  std::array<unsigned char, 32> code{};  // the entry and what follows it: no more is looked at
};

// Windows maps ntdll at the same address in processes of the same kind, so the address found here
// can be looked up in the program as well; threadWaitsForever compares the bytes before relying on
// it. `start` stays null if the function is not found.
WaitEntry findWaitEntry() {
  WaitEntry entry;
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  FARPROC wait = ntdll != nullptr ? ::GetProcAddress(ntdll, "NtWaitForMultipleObjects") : nullptr;
  if (wait == nullptr) return entry;
  entry.start = reinterpret_cast<const unsigned char*>(wait);
  std::memcpy(entry.code.data(), entry.start, entry.code.size());
  return entry;
}

// Where the fifth argument of a call stands when the call is entered: above
// the return address and the home space of the four register arguments.
constexpr DWORD64 kFifthArgument = 8 + 4 * 8;

}  // namespace

// Tells an endless wait from a timed one by looking at the thread from outside: its instruction
// pointer must be within the entry of NtWaitForMultipleObjects, and the timeout pointer passed to
// that call must be null. Whatever cannot be read counts as not waiting. The registers used are
// those of x64.
bool threadWaitsForever(HANDLE process, HANDLE thread) {
  static const WaitEntry entry = findWaitEntry();
  if (entry.start == nullptr) return false;
  std::array<unsigned char, 32> code{};
  SIZE_T read = 0;
  if (!::ReadProcessMemory(process, entry.start, code.data(), code.size(), &read) ||
      read != code.size() || code != entry.code) {
    return false;  // not the same ntdll at the same place
  }
  // The registers of a running thread cannot be read reliably, so it is suspended for the read. It
  // is resumed before any result is judged, so no return below leaves it suspended.
  if (::SuspendThread(thread) == static_cast<DWORD>(-1)) return false;
  CONTEXT context{};
  context.ContextFlags = CONTEXT_CONTROL;
  const bool known = ::GetThreadContext(thread, &context) != 0;
  ::ResumeThread(thread);
  const auto start = reinterpret_cast<DWORD64>(entry.start);
  if (!known || context.Rip < start || context.Rip >= start + entry.code.size()) return false;
  DWORD64 timeout = 1;
  // The entry pushes nothing before its system call, so Rsp still points at the return address,
  // and the fifth argument is at Rsp + 40.
  if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(context.Rsp + kFifthArgument),
                           &timeout, sizeof timeout, &read) ||
      read != sizeof timeout) {
    return false;
  }
  // The argument is a pointer to the time limit; null means that there is none.
  return timeout == 0;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  // The first call only measures, the second fills. Lengths are passed explicitly, so no
  // terminator is counted: a single é gives 2 bytes. Empty text returned earlier, as the API
  // rejects a length of 0.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}

}  // namespace wintest

namespace wintest {

namespace {

// Marks the environment of the copy, which is how it knows not to start another.
constexpr const wchar_t* kInOwnConsole = L"WINTEST_IN_OWN_CONSOLE";

// The handle, inheritable, for the copy of the tests in their own console.
std::string makeInheritable(DWORD which, HANDLE& handle) {
  handle = ::GetStdHandle(which);
  // Having no such standard handle is no error; the value is passed on as it is.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return {};
  if (!::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    return lastErrorText("SetHandleInformation");
  }
  return {};
}

}  // namespace

int runInOwnConsole(int (*runTests)()) {
  if (::GetEnvironmentVariableW(kInOwnConsole, nullptr, 0) != 0) return runTests();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  for (auto [which, handle] : {std::pair{STD_INPUT_HANDLE, &startup.hStdInput},
                               std::pair{STD_OUTPUT_HANDLE, &startup.hStdOutput},
                               std::pair{STD_ERROR_HANDLE, &startup.hStdError}}) {
    if (std::string error = makeInheritable(which, *handle); !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!::SetEnvironmentVariableW(kInOwnConsole, L"1")) {
    std::fprintf(stderr, "%s\n", lastErrorText("SetEnvironmentVariableW").c_str());
    return 1;
  }
  PROCESS_INFORMATION copy{};
  if (!createProcess(::GetCommandLineW(), CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr,
                     startup, copy)) {
    std::fprintf(stderr, "%s\n", lastErrorText("CreateProcessW").c_str());
    return 1;
  }
  DWORD status = 1;
  ::WaitForSingleObject(copy.hProcess, INFINITE);
  ::GetExitCodeProcess(copy.hProcess, &status);
  ::CloseHandle(copy.hThread);
  ::CloseHandle(copy.hProcess);
  // The tests end with 0 or 1; any other status is the copy's death, which
  // would otherwise fail the test with nothing said.
  if (status > 1) {
    std::fprintf(stderr, "the tests in their own console ended with status 0x%08lx\n",
                 static_cast<unsigned long>(status));
  }
  return static_cast<int>(status);
}

}  // namespace wintest
