// Signals that reach votelist while it waits for a key: each one ends, stops
// or resumes the run as it means to, and the terminal is always left with the
// settings it had before the start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>

#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

const std::string kFirstComment = "First comment";
const std::string kSecondComment = "Second comment";

test_support::RecordBytes firstCandidate() {
  test_support::CandidateFields fields;
  fields.name = "First Candidate";
  fields.age = "42";
  fields.groupAffiliation = "Sysops";
  fields.yearsBbsing = "9";
  fields.generalComment = kFirstComment;
  fields.yesVotes = 7;
  fields.noVotes = 2;
  return test_support::buildRecord(fields);
}

// The second block is built to show where the console wraps on a narrow
// screen: the name runs past column 40 with a PC glyph (0xC9) landing in
// column 40 itself, and the group line is exactly 40 columns wide.
test_support::RecordBytes secondCandidate() {
  test_support::CandidateFields fields;
  fields.name =
      "Second Candidate, of\xC9"
      "and the long name";
  fields.age = "33";
  fields.groupAffiliation = "Sysops of the Big BBS";
  fields.yearsBbsing = "12";
  fields.generalComment = kSecondComment;
  fields.yesVotes = 5;
  fields.noVotes = -1;
  return test_support::buildRecord(fields);
}

// The second block's rows on a 40-column screen.
const Rows kSecondBlockAt40Columns = {
    "             Name: Second Candidate, of╔",
    "and the long name",
    "              Age: 33",
    "Group Affiliation: Sysops of the Big BBS",
    "",
    "     Years BBSing: 12",
    "",
    "  Yes: 5",
    "  No:  -1",
    "",
    "General Comment:",
    kSecondComment,
};

bool isRaw(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == 0; }
bool isCooked(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }

// The state letter in /proc/<pid>/stat: 'T' while the process is stopped.
char processState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t nameEnd = stat.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < stat.size() ? stat[nameEnd + 2] : '?';
}

// Sets the program's terminal to `modes` from outside, as a shell does when it
// takes the terminal back from a stopped job. The slave is found through the
// program's standard input, which the session leaves on the pty.
bool setModesFromOutside(pid_t program, const termios& modes) {
  char slave[PATH_MAX] = {};
  std::string link = "/proc/" + std::to_string(program) + "/fd/0";
  if (::readlink(link.c_str(), slave, sizeof slave - 1) <= 0) return false;
  int fd = ::open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool done = ::tcsetattr(fd, TCSANOW, &modes) == 0;
  ::close(fd);
  return done;
}

using e2e::PrintTo;

class SignalTest : public ::testing::Test {
 protected:
  // SIGQUIT dumps core by default; the tests want the signal, not the file.
  static void SetUpTestSuite() { noCoreFiles(); }

  void SetUp() override {
    ASSERT_EQ(0, directory.write({firstCandidate(), secondCandidate()}));
    ASSERT_TRUE(voteFile.watch(directory.voteFile()));
  }

  // The program only reads the vote file, whatever ended it.
  void TearDown() override { EXPECT_TRUE(voteFile.unchanged()); }

  void startAtFirstPause(bool jobControl = false) {
    LaunchOptions options = directory.listing();
    options.jobControl = jobControl;
    ASSERT_TRUE(startSession(session, options));
    ASSERT_TRUE(waitsAfter(kFirstComment));
  }

  // The block ending in `comment` is the last thing written, and the program
  // sits waiting for a key after it.
  ::testing::AssertionResult waitsAfter(const std::string& comment) {
    return waitsAfterRow(*session, comment);
  }

  ::testing::AssertionResult backInRawMode() {
    if (session->waitFor([](const PtySession& s) {
          std::optional<termios> modes = s.terminalModes();
          return modes && isRaw(*modes);
        })) {
      return ::testing::AssertionSuccess();
    }
    std::optional<termios> modes = session->terminalModes();
    return ::testing::AssertionFailure()
           << "raw mode not taken back: " << (modes ? describe(*modes) : "unreadable");
  }

  // From the first pause: a key lists the second record, another ends the run.
  void finishListing() {
    session->type("x");
    ASSERT_TRUE(waitsAfter(kSecondComment));
    session->type("x");
    EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
    EXPECT_TRUE(modesRestored(*session));
  }

  VoteDirectory directory;
  WatchedFile voteFile;
  std::unique_ptr<PtySession> session;
};

// ---------------------------------------------------------------- ending signals

struct EndingCase {
  const char* name;
  int signal;
  const char* typed;  // the key that makes the signal, or empty for kill
};

class EndingSignalTest : public SignalTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingSignalTest, EndsByTheSignalWithTheTerminalRestored) {
  const std::string& inside = programRunsInside();
  if (!inside.empty() && GetParam().signal == SIGRTMIN) {
    GTEST_SKIP() << "the program runs inside " << inside
                 << ", which does not hand the host's SIGRTMIN to the program as its own"
                    " (qemu-user numbers the real-time signals apart)";
  }
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause());
  if (*GetParam().typed != '\0') {
    session->type(GetParam().typed);
  } else {
    session->sendSignal(GetParam().signal);
  }
  EXPECT_TRUE(endsWith(*session, ExitStatus::killedBy(GetParam().signal)));
  EXPECT_TRUE(modesRestored(*session));
  std::string lastRow = session->transcript().back();
  if (!inside.empty() && lastRow != kFirstComment) {
    // qemu-user says "uncaught target signal" on the terminal for a signal
    // that dumps core: the line is the emulator's, not the program's.
    GTEST_SKIP() << "not checked that nothing is written on the way out: the program runs inside "
                 << inside << ", which wrote \"" << lastRow << "\" as it ended";
  }
  EXPECT_EQ(lastRow, kFirstComment) << "nothing is written on the way out";
}

// Every signal whose default action ends the process: those sent from
// outside, from a timer left running across exec or a limit, and those of a
// crash, which put the terminal back with async-signal-safe calls only.
INSTANTIATE_TEST_SUITE_P(
    , EndingSignalTest,
    ::testing::Values(EndingCase{"KillTerm", SIGTERM, ""}, EndingCase{"KillHup", SIGHUP, ""},
                      EndingCase{"KillQuit", SIGQUIT, ""},
                      EndingCase{"CtrlBackslash", SIGQUIT, "\x1c"},
                      EndingCase{"KillUsr1", SIGUSR1, ""}, EndingCase{"KillUsr2", SIGUSR2, ""},
                      EndingCase{"KillAlrm", SIGALRM, ""}, EndingCase{"KillVtalrm", SIGVTALRM, ""},
                      EndingCase{"KillProf", SIGPROF, ""}, EndingCase{"KillXcpu", SIGXCPU, ""},
                      EndingCase{"KillIo", SIGIO, ""}, EndingCase{"KillPwr", SIGPWR, ""},
                      EndingCase{"KillRtmin", SIGRTMIN, ""}, EndingCase{"KillRtmax", SIGRTMAX, ""},
                      EndingCase{"KillSegv", SIGSEGV, ""}, EndingCase{"KillBus", SIGBUS, ""},
                      EndingCase{"KillIll", SIGILL, ""}, EndingCase{"KillFpe", SIGFPE, ""},
                      EndingCase{"KillAbrt", SIGABRT, ""}, EndingCase{"KillTrap", SIGTRAP, ""},
                      EndingCase{"KillSys", SIGSYS, ""}),
    caseName);

// ---------------------------------------------------------------- the end once chosen

struct SecondBreakCase {
  const char* name;
  int rounds;
  // Presses the break key twice; `round` of `rounds` spreads the gap between.
  void (*pressTwice)(PtySession&, int round, int rounds);
};

// Sends SIGINT twice, the second 0 to 800 microseconds after the first.
void killIntTwice(PtySession& session, int round, int rounds) {
  pid_t program = session.programPid();
  auto gap = std::chrono::microseconds(800 * round / (rounds - 1));
  ::kill(program, SIGINT);
  for (auto until = std::chrono::steady_clock::now() + gap;
       std::chrono::steady_clock::now() < until;) {
  }
  ::kill(program, SIGINT);
}

class SecondBreakTest : public SignalTest, public ::testing::WithParamInterface<SecondBreakCase> {};

// Once the break key has chosen how the run ends, a second one arriving at any
// moment of the way out leaves it as chosen: "^C", the terminal restored and
// 255, never death by SIGINT.
TEST_P(SecondBreakTest, EndIsTheFirstBreakKeys) {
  const int rounds = GetParam().rounds;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(startAtFirstPause());
    GetParam().pressTwice(*session, round, rounds);
    ASSERT_TRUE(endsWith(*session, ExitStatus::exitedWith(255)));
    EXPECT_EQ(session->transcript().back(), "^C");
    EXPECT_TRUE(modesRestored(*session));
  }
}

INSTANTIATE_TEST_SUITE_P(, SecondBreakTest,
                         ::testing::Values(SecondBreakCase{"KillIntTwice", 60, killIntTwice},
                                           SecondBreakCase{"CtrlCTwice", 30,
                                                           [](PtySession& session, int, int) {
                                                             session.type("\x03\x03");
                                                           }}),
                         caseName);

// ---------------------------------------------------------------- suspending

struct SuspendCase {
  const char* name;
  void (*suspend)(PtySession&);
};

const SuspendCase kSuspendCases[] = {
    {"CtrlZ", [](PtySession& s) { s.type("\x1a"); }},
    {"KillTstp", [](PtySession& s) { s.sendSignal(SIGTSTP); }},
};

class SuspendTest : public SignalTest, public ::testing::WithParamInterface<SuspendCase> {
 protected:
  // Suspends the program at the first pause and checks that it stopped with
  // the terminal handed back as it was found.
  void suspendAtFirstPause() {
    ASSERT_NO_FATAL_FAILURE(startAtFirstPause(true));
    GetParam().suspend(*session);
    ASSERT_TRUE(stoppedWithModesRestored(*session));
    std::optional<termios> stopped = session->terminalModes();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(isCooked(*stopped));
  }
};

TEST_P(SuspendTest, StopsWithTheTerminalRestoredAndResumesAtTheSamePause) {
  ASSERT_NO_FATAL_FAILURE(suspendAtFirstPause());
  session->resume();
  EXPECT_TRUE(backInRawMode());
  ASSERT_TRUE(waitsAfter(kFirstComment));
  ASSERT_NO_FATAL_FAILURE(finishListing());
}

// A break key sent while the program is stopped is delivered when it is
// continued: the run then ends as the break key ends it.
TEST_P(SuspendTest, BreakKeySentWhileStoppedEndsTheRunOnResume) {
  ASSERT_NO_FATAL_FAILURE(suspendAtFirstPause());
  session->sendSignal(SIGINT);
  session->resume();
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(255)));
  EXPECT_EQ(session->transcript().back(), "^C");
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(, SuspendTest, ::testing::ValuesIn(kSuspendCases), caseName);

// ---------------------------------------------------------------- SIGSTOP and SIGCONT

struct StopCase {
  const char* name;
  bool cookedWhileStopped;  // someone else sets the terminal back to cooked meanwhile
};

class StopContinueTest : public SignalTest, public ::testing::WithParamInterface<StopCase> {};

// SIGSTOP cannot be caught: the program learns of it only from the SIGCONT,
// and must make sure of raw mode then.
TEST_P(StopContinueTest, RawModeIsRightAfterTheContinueAndTheRunGoesOn) {
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause());
  pid_t program = session->programPid();
  session->sendSignal(SIGSTOP);
  ASSERT_TRUE(session->waitFor([&](const PtySession&) { return processState(program) == 'T'; }));
  if (GetParam().cookedWhileStopped) {
    ASSERT_TRUE(setModesFromOutside(program, session->initialModes()));
    std::optional<termios> cooked = session->terminalModes();
    ASSERT_TRUE(cooked && isCooked(*cooked));
  }
  session->sendSignal(SIGCONT);
  ASSERT_TRUE(session->waitFor([&](const PtySession&) { return processState(program) != 'T'; }));
  EXPECT_TRUE(backInRawMode());
  ASSERT_TRUE(waitsAfter(kFirstComment));
  ASSERT_NO_FATAL_FAILURE(finishListing());
}

INSTANTIATE_TEST_SUITE_P(, StopContinueTest,
                         ::testing::Values(StopCase{"ModesUntouched", false},
                                           StopCase{"CookedWhileStopped", true}),
                         caseName);

// ---------------------------------------------------------------- killed while stopped

// The next stop the job-control parent saw, past any continue before it:
// its signal, or 0 when none came.
int nextStopSignal(PtySession& session) {
  for (std::optional<JobEvent> event; (event = session.waitJobEvent());) {
    if (event->kind == JobEvent::Kind::stopped) return event->stopSignal;
    if (event->kind == JobEvent::Kind::ended) return 0;
  }
  return 0;
}

struct KilledWhileStoppedCase {
  const char* name;
  void (*stop)(PtySession&);
  int signal;  // what the shell's kill sends, followed by SIGCONT
};

void typeCtrlZ(PtySession& session) { session.type("\x1a"); }
void sendStop(PtySession& session) { session.sendSignal(SIGSTOP); }

class KilledWhileStoppedTest : public SignalTest,
                               public ::testing::WithParamInterface<KilledWhileStoppedCase> {};

// `kill %1` on a stopped job: the shell has the terminal, in settings of its
// own, and sends the signal and then SIGCONT. The program dies of the signal
// there and then, without stopping again, and leaves the shell's settings as
// they are: they are not its to put back.
TEST_P(KilledWhileStoppedTest, EndsByTheSignalAndLeavesTheShellsSettings) {
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(true));
  GetParam().stop(*session);
  ASSERT_EQ(nextStopSignal(*session), GetParam().stop == sendStop ? SIGSTOP : SIGTSTP);
  termios shells = session->initialModes();
  shells.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // neither the saved settings nor raw mode
  shells.c_cc[VERASE] = 0x08;
  ASSERT_TRUE(session->setTerminalModes(shells));

  session->sendSignal(GetParam().signal);
  session->sendSignal(SIGCONT);
  std::optional<JobEvent> event;
  while ((event = session->waitJobEvent()) && event->kind == JobEvent::Kind::continued) {
  }
  ASSERT_TRUE(event) << "the program neither ended nor stopped";
  EXPECT_EQ(event->kind, JobEvent::Kind::ended) << "stopped again, by signal " << event->stopSignal;
  EXPECT_TRUE(endsWith(*session, ExitStatus::killedBy(GetParam().signal)));
  std::optional<termios> after = session->terminalModes();
  ASSERT_TRUE(after);
  EXPECT_TRUE(sameTerminalModes(*after, shells))
      << "left " << describe(*after) << ", the shell had " << describe(shells);
}

INSTANTIATE_TEST_SUITE_P(
    , KilledWhileStoppedTest,
    ::testing::Values(KilledWhileStoppedCase{"CtrlZThenTerm", typeCtrlZ, SIGTERM},
                      KilledWhileStoppedCase{"CtrlZThenHup", typeCtrlZ, SIGHUP},
                      KilledWhileStoppedCase{"SigstopThenTerm", sendStop, SIGTERM},
                      KilledWhileStoppedCase{"SigstopThenHup", sendStop, SIGHUP}),
    caseName);

// ---------------------------------------------------------------- started in the background

// What a shell's line editor leaves the terminal with while it reads a
// command line: no line editing, no echo, no carriage return made a line feed.
void lineEditorModes(termios& modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
}

// What a shell gives a job it brings to the foreground.
termios cookedModes(termios modes) {
  modes.c_lflag |= ICANON | ECHO;
  modes.c_iflag |= ICRNL;
  return modes;
}

struct BackgroundCase {
  const char* name;
  std::vector<int> ignored;  // what the parent left ignored, or blocked
  std::vector<int> blocked;
};

class BackgroundStartTest : public SignalTest,
                            public ::testing::WithParamInterface<BackgroundCase> {};

// `votelist &` then `fg`: in the background it stops itself before it reads
// the terminal's settings, which the line editor still has, whatever the
// parent did with SIGTTIN; a continue without the terminal stops it again.
// Once the shell has given it cooked settings and the terminal, it lists,
// and puts back those settings.
TEST_P(BackgroundStartTest, ItWaitsForTheForegroundAndPutsBackItsSettings) {
  LaunchOptions options = directory.listing();
  options.jobControl = true;
  options.jobStart = JobStart::background;
  options.ignoredSignals = GetParam().ignored;
  options.blockedSignals = GetParam().blocked;
  options.adjustModes = lineEditorModes;
  ASSERT_TRUE(startSession(session, options));
  ASSERT_EQ(nextStopSignal(*session), SIGTTIN);
  EXPECT_EQ(session->rawOutput(), "") << "written from the background";
  session->sendSignal(SIGCONT);  // bg
  ASSERT_EQ(nextStopSignal(*session), SIGTTIN);

  const termios cooked = cookedModes(session->initialModes());
  ASSERT_TRUE(session->setTerminalModes(cooked));
  session->resume();
  ASSERT_TRUE(backInRawMode());
  ASSERT_TRUE(waitsAfter(kFirstComment));
  session->type("x");
  ASSERT_TRUE(waitsAfter(kSecondComment));
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  std::optional<termios> after = session->terminalModes();
  ASSERT_TRUE(after);
  EXPECT_TRUE(sameTerminalModes(*after, cooked))
      << "left " << describe(*after) << ", given " << describe(cooked);
}

INSTANTIATE_TEST_SUITE_P(, BackgroundStartTest,
                         ::testing::Values(BackgroundCase{"Plain", {}, {}},
                                           BackgroundCase{"SigttinIgnored", {SIGTTIN}, {}},
                                           BackgroundCase{"SigttinBlocked", {}, {SIGTTIN}}),
                         caseName);

// In an orphaned process group the kernel discards the stop, and nothing
// would ever continue the group: the start fails as a read from the
// background fails there, with EIO, at once and without a spin, writing
// nothing on the terminal and leaving its settings as they were.
TEST_F(SignalTest, StartedInAnOrphanedBackgroundGroupItFailsWithEio) {
  LaunchOptions options = directory.listing();
  options.jobControl = true;
  options.jobStart = JobStart::orphanedBackground;
  options.adjustModes = lineEditorModes;
  options.standardOutput = StandardOutput::pipe;
  ASSERT_TRUE(startSession(session, options));
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(EIO)));
  EXPECT_EQ(session->capturedStandardOutput(), "Runtime error 005 at 0001:0010.\r\n");
  EXPECT_EQ(session->rawOutput(), "");
  EXPECT_TRUE(modesRestored(*session));
}

// ---------------------------------------------------------------- resizing

struct ResizeCase {
  const char* name;
  bool whileSuspended;  // the shell in between gets the SIGWINCH, not the program
};

class ResizeTest : public SignalTest, public ::testing::WithParamInterface<ResizeCase> {};

// The next block is laid out for the new width as the PC's console would: a
// glyph in column 40 moves the cursor to column 1 of the next row at once.
TEST_P(ResizeTest, NextBlockWrapsAtTheNewWidth) {
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(GetParam().whileSuspended));
  if (GetParam().whileSuspended) {
    session->type("\x1a");
    std::optional<JobEvent> event = session->waitJobEvent();
    ASSERT_TRUE(event && event->kind == JobEvent::Kind::stopped);
    session->resize({25, 40});
    session->resume();
    ASSERT_TRUE(backInRawMode());
  } else {
    session->resize({25, 40});
  }
  session->type("x");
  ASSERT_TRUE(waitsAfter(kSecondComment));
  Rows shown = session->screenRows();
  Rows second(shown.begin() + 10,
              shown.begin() + 10 + static_cast<long>(kSecondBlockAt40Columns.size()));
  EXPECT_EQ(second, kSecondBlockAt40Columns) << "screen:\n" << show(shown);
  EXPECT_EQ(session->cursor(), (CursorPosition{22, 0}));
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(, ResizeTest,
                         ::testing::Values(ResizeCase{"AtAPause", false},
                                           ResizeCase{"WhileSuspended", true}),
                         caseName);

}  // namespace
}  // namespace e2e
