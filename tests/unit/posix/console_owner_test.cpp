// The console over a pseudo-terminal pair of the test's own: the test types
// into the master and reads the screen's bytes back from it, as a terminal
// would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/platform_console.h"
#include "process_wait.h"

namespace {

using console::Console;
using console::ConsoleStatus;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(10);

// Whether thread `tid` of this process is blocked in poll with no timeout,
// as /proc says: it waits for something that only the test can do.
bool waitsWithoutTimeout(pid_t tid) {
  return test_support::readProcessWait(tid).state ==
         test_support::ProcessWait::State::waitingForever;
}

// The tests that see how a thread of theirs waits through /proc need it to
// show this process's own system calls; under an emulator it shows the
// emulator's, and those tests skip themselves, saying so.
#define SKIP_UNLESS_PROC_SHOWS_OWN_CALLS()                                \
  do {                                                                    \
    std::string why;                                                      \
    if (!test_support::procShowsOwnSystemCalls(why)) GTEST_SKIP() << why; \
  } while (false)

// A thread of a test's own, joined however the test ends: an assertion that
// fails returns at once, and a thread still joinable then would end the
// whole test binary, every other test with it. `release` ends what the
// thread may still wait for before the join.
class TestThread {
 public:
  TestThread(std::function<void()> work, std::function<void()> release)
      : release_(std::move(release)), thread_(std::move(work)) {}
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;
  ~TestThread() {
    if (!thread_.joinable()) return;
    release_();
    thread_.join();
  }
  void join() { thread_.join(); }

 private:
  std::function<void()> release_;
  std::thread thread_;
};

bool eventually(const std::function<bool()>& done) {
  for (Clock::time_point deadline = Clock::now() + kTimeout; Clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return done();
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A console that waits for ever is a failed test, not a hung one.
    ::alarm(60);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, &size), 0);
    slaveName = name;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }

  void TearDown() override {
    static_cast<void>(screen.release());
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
    ::alarm(0);
  }

  // Types `bytes` and waits until the terminal holds them, ready to be read.
  void typeAhead(const std::string& bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_TRUE(eventually([&] {
      int queued = 0;
      return ::ioctl(slave, FIONREAD, &queued) == 0 && queued >= static_cast<int>(bytes.size());
    }));
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the terminal shows from now, read until it ends with `expected`.
  std::string readScreenUntil(const std::string& expected) {
    std::string shown;
    Clock::time_point deadline = Clock::now() + kTimeout;
    while (Clock::now() < deadline &&
           (shown.size() < expected.size() ||
            shown.compare(shown.size() - expected.size(), expected.size(), expected) != 0)) {
      pollfd readable{master, POLLIN, 0};
      if (::poll(&readable, 1, 20) <= 0) continue;
      char buffer[4096];
      ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
    }
    return shown;
  }

  // A thread for the test's console calls. Should the test end before it
  // does, the terminal hangs up under it, which ends any wait of the console's.
  TestThread startThread(std::function<void()> work) {
    return TestThread(std::move(work), [this] { hangUp(); });
  }

  void hangUp() {
    if (master >= 0) ::close(master);
    master = -1;
  }

  std::uint8_t readKey() {
    std::uint8_t code = 0;
    EXPECT_TRUE(screen.readKey(code).ok());
    return code;
  }

  int master = -1;
  int slave = -1;
  std::string slaveName;
  Console screen;
};

// ---------------------------------------------------------------- keys

struct KeyCase {
  const char* name;
  std::string typed;
  std::vector<int> codes;
};

class ConsoleKeyTest : public ConsoleTest, public ::testing::WithParamInterface<KeyCase> {};

// Keys typed ahead give their codes one per readKey, in the order typed; a
// key without a character gives 0 and holds its scan code for the next call.
TEST_P(ConsoleKeyTest, TypedAheadKeysGiveTheirCodesInOrder) {
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  ASSERT_NO_FATAL_FAILURE(typeAhead(GetParam().typed));
  std::vector<int> codes;
  for (std::size_t i = 0; i < GetParam().codes.size(); ++i) codes.push_back(readKey());
  EXPECT_EQ(codes, GetParam().codes);
  EXPECT_EQ(screen.keysAtHand(8), 0u) << "keys left over";
}

// A case prints as its name, not as its bytes.
void PrintTo(const KeyCase& tested, std::ostream* out) { *out << tested.name; }

INSTANTIATE_TEST_SUITE_P(
    , ConsoleKeyTest,
    ::testing::Values(KeyCase{"Letters", "abc", {'a', 'b', 'c'}},
                      KeyCase{"HeldScanCodeBeforeTheNextKey", "\x1b[Az", {0, 72, 'z'}},
                      KeyCase{"TwoCursorKeys", "\x1b[B\x1b[D", {0, 80, 0, 75}},
                      KeyCase{"EnterAndBackspace", "\r\x7f", {13, 8}},
                      KeyCase{"LoneEscapeAfterTheWait", "\x1b", {27}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The keys at hand are counted without reading any more: a held code counts.
TEST_F(ConsoleTest, PausesReadyCountsTheCodesAtHand) {
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  ASSERT_NO_FATAL_FAILURE(typeAhead("a"));
  EXPECT_EQ(readKey(), 'a');  // the read also takes what follows
  ASSERT_NO_FATAL_FAILURE(typeAhead("\x1b[Ab"));
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(screen.keysAtHand(8), 2u);  // the held 72 and the 'b'
  EXPECT_EQ(screen.keysAtHand(1), 1u);
}

// An ESC with nothing after it within the wait is the Escape key: bytes
// that come later are keys of their own, not the rest of a sequence.
TEST_F(ConsoleTest, EscapeWaitSettlesALoneEsc) {
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  ASSERT_NO_FATAL_FAILURE(typeAhead("\x1b"));
  EXPECT_EQ(readKey(), 27);
  ASSERT_NO_FATAL_FAILURE(typeAhead("[A"));
  EXPECT_EQ(readKey(), '[');
  EXPECT_EQ(readKey(), 'A');
}

// ---------------------------------------------------------------- output

// While keys are typed ahead the blocks wait in the buffer; before the
// console waits for a key that is not there, everything is on the terminal,
// in order.
TEST_F(ConsoleTest, OutputIsWrittenOutBeforeEveryRealWait) {
  SKIP_UNLESS_PROC_SHOWS_OWN_CALLS();
  ASSERT_TRUE(screen.startForTesting(::dup(slave)).ok());
  ASSERT_NO_FATAL_FAILURE(typeAhead("ab"));
  ASSERT_TRUE(screen.writeLine("one").ok());
  EXPECT_EQ(readKey(), 'a');
  ASSERT_TRUE(screen.writeLine("two").ok());
  EXPECT_EQ(readKey(), 'b');
  ASSERT_TRUE(screen.writeLine("three").ok());

  std::atomic<pid_t> waiter{0};
  std::uint8_t code = 0;
  ConsoleStatus status = ConsoleStatus::failure(0);
  TestThread pause = startThread([&] {
    waiter = ::gettid();
    status = screen.readKey(code);
  });
  ASSERT_TRUE(eventually([&] { return waiter != 0 && waitsWithoutTimeout(waiter); }));
  // It waits now, and writes nothing more until a key comes: what it wrote
  // before it began to wait is what the terminal has to show.
  EXPECT_EQ(readScreenUntil("three\r\n"), "one\r\ntwo\r\nthree\r\n");
  type("c");
  pause.join();
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(code, 'c');
}

// Keys typed ahead carry the listing on: a terminal that has no room for
// more now is offered the output again later, and the listing goes on
// building blocks meanwhile; only once a bounded amount waits does it wait
// for the terminal. Every byte arrives once, in order.
TEST_F(ConsoleTest, ListingGoesOnBuildingWhileTheTerminalDraws) {
  SKIP_UNLESS_PROC_SHOWS_OWN_CALLS();
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  std::atomic<pid_t> writer{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::size_t lines = 0;
  ConsoleStatus status = ConsoleStatus::failure(0);
  const std::string line(79, '#');
  TestThread listing = startThread([&] {
    writer = ::gettid();
    while (!stop && (status = screen.writeLine(line)).ok()) ++lines;
    if (status.ok()) status = screen.flush();
    done = true;
  });
  ASSERT_TRUE(eventually([&] { return writer != 0 && waitsWithoutTimeout(writer); }))
      << "the listing never waited for the terminal";
  stop = true;
  // Read all the terminal is given, until the listing has ended and no more comes.
  std::string shown;
  for (Clock::time_point deadline = Clock::now() + kTimeout; Clock::now() < deadline;) {
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, 50) <= 0) {
      if (done) break;
      continue;
    }
    char buffer[65536];
    ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
  }
  listing.join();
  ASSERT_TRUE(status.ok());
  // A pty holds a few KiB: the listing built far more before it waited.
  EXPECT_GE(lines * (line.size() + 2), std::size_t{64} * 1024);
  std::string expected;
  for (std::size_t i = 0; i < lines; ++i) expected += line + "\r\n";
  EXPECT_EQ(shown.size(), expected.size());
  EXPECT_TRUE(shown == expected) << "the output was reordered, lost or doubled";
}

// ---------------------------------------------------------------- the break key

struct BreakCase {
  const char* name;
  ConsoleStatus (*operation)(Console&);
};

class ConsoleBreakTest : public ConsoleTest, public ::testing::WithParamInterface<BreakCase> {};

// The break key is only noted; the next operation acts on it: the keys typed
// ahead are discarded, "^C" is shown, and the operation says so.
TEST_P(ConsoleBreakTest, BreakKeyIsActedOnAtTheNextOperation) {
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  ASSERT_NO_FATAL_FAILURE(typeAhead("xyz"));
  ASSERT_EQ(::raise(SIGINT), 0);
  ConsoleStatus status = GetParam().operation(screen);
  EXPECT_EQ(status.kind, ConsoleStatus::Kind::breakKey);
  EXPECT_EQ(readScreenUntil("^C\r\n"), "^C\r\n");
  int queued = -1;
  ASSERT_EQ(::ioctl(slave, FIONREAD, &queued), 0);
  EXPECT_EQ(queued, 0) << "typed-ahead keys left in the terminal";
  EXPECT_EQ(screen.keysAtHand(8), 0u) << "typed-ahead keys left in the console";
}

// A case prints as its name, not as its bytes.
void PrintTo(const BreakCase& tested, std::ostream* out) { *out << tested.name; }

INSTANTIATE_TEST_SUITE_P(
    , ConsoleBreakTest,
    ::testing::Values(BreakCase{"WriteLine", [](Console& c) { return c.writeLine("not shown"); }},
                      BreakCase{"ReadKey",
                                [](Console& c) {
                                  std::uint8_t code = 0;
                                  return c.readKey(code);
                                }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Ctrl+C sent as a key sequence (here the CSI u form) is the break key as
// the SIGINT of a plain Ctrl-C is: once read it ends the run at once, and
// the keys typed before it go with those after it.
TEST_F(ConsoleTest, CtrlCReadAsAKeySequenceIsTheBreakKey) {
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  ASSERT_NO_FATAL_FAILURE(typeAhead("ab\x1b[99;5ucd"));
  std::uint8_t code = 0;
  EXPECT_EQ(screen.readKey(code).kind, ConsoleStatus::Kind::breakKey);
  EXPECT_EQ(readScreenUntil("^C\r\n"), "^C\r\n");
  EXPECT_EQ(screen.keysAtHand(8), 0u) << "typed-ahead keys left in the console";
}

// A terminal that takes no more output blocks the write; the break key still
// ends it: what was not written is dropped with what the terminal's output
// queue holds (a pty's master keeps what its reader has already buffered),
// and "^C" is shown after what is left.
TEST_F(ConsoleTest, BreakKeyEndsAWriteTheTerminalDoesNotTake) {
  SKIP_UNLESS_PROC_SHOWS_OWN_CALLS();
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  std::atomic<pid_t> writer{0};
  ConsoleStatus status = ConsoleStatus::success();
  std::size_t lines = 0;
  TestThread listing = startThread([&] {
    writer = ::gettid();
    const std::string line(79, '#');
    while ((status = screen.writeLine(line)).ok()) ++lines;
  });
  ASSERT_TRUE(eventually([&] { return writer != 0 && waitsWithoutTimeout(writer); }))
      << "the writes never blocked";
  ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
  listing.join();
  EXPECT_EQ(status.kind, ConsoleStatus::Kind::breakKey);
  std::string shown = readScreenUntil("^C\r\n");
  EXPECT_TRUE(shown.ends_with("^C\r\n")) << shown.size() << " bytes shown";
  EXPECT_LT(shown.size(), lines * 81) << "nothing was dropped";
}

// ---------------------------------------------------------------- restoring

// Settings that cannot be put back make a failed release: here the terminal
// has hung up (its master closed) by the time the console lets it go.
TEST_F(ConsoleTest, ReleaseFailsWhenTheSettingsCannotBePutBack) {
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  ::close(master);
  master = -1;
  ConsoleStatus status = screen.release();
  EXPECT_EQ(status.kind, ConsoleStatus::Kind::failed);
  EXPECT_EQ(status.errorNumber, EIO);
  EXPECT_TRUE(screen.release().ok()) << "released once only";
}

TEST_F(ConsoleTest, ReleasePutsTheSettingsBack) {
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  ASSERT_TRUE(screen.startForTesting(slaveName.c_str()).ok());
  termios raw{};
  ASSERT_EQ(::tcgetattr(slave, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  ASSERT_TRUE(screen.release().ok());
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

}  // namespace
