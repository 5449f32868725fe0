// Runs a program on a pseudo-terminal of its own and shows the tests what a
// user would see: the master's output is fed to a libvterm screen, rows are
// read back as UTF-8 text, and keys are typed into the master.
//
// Every session makes its own pty, so the tests need no terminal of their own
// and run the same from a shell, from ctest or from CI with no terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

// Generous: the tests wait for things to happen, never for them to be quick.
inline constexpr milliseconds kDefaultTimeout{10000};
// How long the output must stay quiet for waitSettled.
inline constexpr milliseconds kDefaultQuiet{300};
// Longer than any timed wait of the program's for input (its wait for the
// rest of an escape sequence is 50 ms).
inline constexpr milliseconds kLongestTimedWait{1000};

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

struct CursorPosition {
  int row = 0;  // 0-based, from the top of the screen
  int column = 0;

  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// How a program ended: exited with `code`, or killed by `signal`.
struct ExitStatus {
  bool exited = false;
  int code = 0;
  int signal = 0;

  static ExitStatus exitedWith(int code) { return {true, code, 0}; }
  static ExitStatus killedBy(int signal) { return {false, 0, signal}; }
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::string describe(const ExitStatus& status);

// What the job-control parent saw happen to the program.
struct JobEvent {
  enum class Kind { stopped, continued, ended };
  Kind kind = Kind::ended;
  int stopSignal = 0;  // for stopped: SIGTSTP, SIGTTIN, ...
  ExitStatus status;   // for ended
};

// Where the job-control parent starts the program.
enum class JobStart {
  foreground,  // a process group of its own, the terminal's foreground group
  background,  // a process group of its own, not the foreground one: `votelist &`
  // the parent's own process group, orphaned (no member's parent is in the
  // session outside it), with another group in the foreground
  orphanedBackground,
};

enum class StandardInput { terminal, devNull };
enum class StandardOutput {
  terminal,    // the pty, like stderr
  file,        // LaunchOptions::standardOutputPath, created or truncated
  pipe,        // a pipe the session drains: see capturedStandardOutput()
  descriptor,  // LaunchOptions::standardOutputDescriptor, the test's own
};

struct LaunchOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string workingDirectory;   // empty: the test's own
  TerminalSize size;
  StandardInput standardInput = StandardInput::terminal;
  StandardOutput standardOutput = StandardOutput::terminal;
  std::string standardOutputPath;
  // A descriptor the test made and keeps (a pipe it fills, or one whose
  // reader it has closed): the program gets a copy of it.
  int standardOutputDescriptor = -1;
  // Bytes typed into the master before the program is started, so they are
  // certainly waiting in the terminal's input queue when it starts.
  std::string typedAhead;
  // What the screen shows before the program writes anything (a shell's
  // prompt, say): fed to the screen only, not to rawOutput().
  std::string shownBefore;
  // Run the program under a job-control parent instead of as the session
  // leader: needed for Ctrl-Z, which the kernel ignores for a process group
  // whose parent is outside its session.
  bool jobControl = false;
  JobStart jobStart = JobStart::foreground;  // with jobControl only
  // Signals the program starts with ignored, as nohup starts one with SIGHUP
  // ignored; every other signal starts with its default action.
  std::vector<int> ignoredSignals;
  // Signals the program starts with blocked; every other starts unblocked.
  std::vector<int> blockedSignals;
  // What the user's stty did before the start: a change to the kernel's
  // usual settings of the pty. initialModes() are the settings after it.
  std::function<void(termios&)> adjustModes;
  // Drop to this user and group (setgroups, setgid, setuid) before exec.
  std::optional<uid_t> userId;
  std::optional<gid_t> groupId;
  // Hold the terminal open beside the program, as the shell it returns to
  // does, so that what it leaves unread in the terminal's input is still
  // there once it has ended: see inputLeftOnTerminal().
  bool keepTerminalInput = false;
};

class PtySession {
 public:
  // Starts the program; on failure returns nothing and says why in `error`.
  static std::unique_ptr<PtySession> start(const LaunchOptions& options, std::string& error);
  ~PtySession();  // kills the program and its process group, and reaps it

  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- input
  void type(std::string_view bytes);
  void sendSignal(int signal);  // to the program itself
  void resize(TerminalSize size);
  void hangUp();  // closes the master: the program's terminal goes away

  // --- the screen, as of the output pumped so far
  std::string row(int index) const;  // UTF-8, trailing blanks trimmed
  std::vector<std::string> screenRows() const;
  // Rows scrolled off the top, oldest first, then the screen rows, with the
  // empty rows at the bottom dropped: everything written, as it reads.
  std::vector<std::string> transcript() const;
  CursorPosition cursor() const;
  TerminalSize size() const { return size_; }
  const std::string& rawOutput() const { return raw_; }  // every byte the master gave
  int bellCount() const { return bells_; }
  const std::string& capturedStandardOutput() const { return capturedStdout_; }
  // The rows a fresh screen of `size` shows once it has been given `bytes`,
  // read as row() reads them: for output that no session holds whole.
  static std::vector<std::string> rowsShownAfter(std::string_view bytes, TerminalSize size);

  // --- waiting; all of them pump the output meanwhile
  // Reads whatever output arrives within `timeout`; false once the master is closed.
  bool pump(milliseconds timeout);
  bool waitFor(const std::function<bool(const PtySession&)>& done,
               milliseconds timeout = kDefaultTimeout);
  bool waitForText(std::string_view text, milliseconds timeout = kDefaultTimeout);
  // What waitForKey found of the program.
  struct KeyWait {
    enum class Outcome {
      waiting,       // blocked reading the terminal with no timeout, all typed keys read
      ended,         // it has ended
      busy,          // still not so at the timeout
      unobservable,  // /proc cannot tell: the detail says why
    };
    Outcome outcome = Outcome::busy;
    std::string detail;  // what /proc last said of the program
  };
  // Waits until the program sits waiting for a key, as the kernel tells it
  // (blocked in poll with no timeout), with all it wrote before then on the
  // screen and no key typed into the master left unread.
  KeyWait waitForKey(milliseconds timeout = kDefaultTimeout);
  // Waits until no output has come for `quiet`; false if it never quietens.
  // Quiet is no sign of a wait for a key (the program may be busy, or in a
  // timed wait): that is waitForKey's.
  bool waitSettled(milliseconds quiet = kDefaultQuiet, milliseconds timeout = kDefaultTimeout);
  // The program's end, or nothing if it is still running after `timeout`.
  // Once it has ended, the screen and capturedStandardOutput() hold all it
  // wrote, after a hangUp() too.
  std::optional<ExitStatus> waitExit(milliseconds timeout = kDefaultTimeout);
  bool hasExited();  // without waiting

  // --- job control (LaunchOptions::jobControl only)
  std::optional<JobEvent> waitJobEvent(milliseconds timeout = kDefaultTimeout);
  // Gives the terminal back to the program's group and sends it SIGCONT, as `fg` does.
  void resume();

  // The terminal's settings now, as the program set or left them (read
  // through the master), and as they were before the program started.
  std::optional<termios> terminalModes() const;
  const termios& initialModes() const { return initialModes_; }
  // Sets the terminal's settings from outside, as a shell does when it takes
  // the terminal back from a stopped job; false with errno on failure.
  bool setTerminalModes(const termios& modes) const;
  pid_t programPid() const { return programPid_; }
  // What the program left unread in the terminal's input, read once it has
  // ended, as the shell would read it next (LaunchOptions::keepTerminalInput
  // only).
  std::string inputLeftOnTerminal();
  // How many bytes typed wait in the terminal's input queue, not yet read.
  std::size_t inputQueued() const;

 private:
  PtySession() = default;
  struct Screen;

  bool launch(const LaunchOptions& options, std::string& error);
  void feed(const char* bytes, std::size_t count);
  void drainStandardOutput();
  void readStandardOutputToEnd();
  void readJobReports();
  void noteDirectChildEnd();
  void killAndReap();
  void drainOutput();
  void noteWakeUp(int signal = 0);  // 0: keys typed

  int master_ = -1;
  int heldSlave_ = -1;    // keepTerminalInput: the terminal, held open
  int stdoutPipe_ = -1;   // read end, StandardOutput::pipe
  int jobReports_ = -1;   // read end, reports from the job-control parent
  int jobCommands_ = -1;  // write end, commands to it
  bool jobControl_ = false;
  pid_t sessionLeader_ = -1;  // the forked child: the program or its job-control parent
  pid_t programPid_ = -1;
  bool masterClosed_ = false;
  bool leaderReaped_ = false;
  std::optional<ExitStatus> exit_;
  std::vector<JobEvent> pendingEvents_;
  std::string jobReportBuffer_;

  termios initialModes_{};
  TerminalSize size_;
  std::unique_ptr<Screen> screen_;
  std::string raw_;
  std::string capturedStdout_;
  int bells_ = 0;
  // The program's context switch count just before the last thing that
  // wakes it (a key, a signal, a resize, a resume).
  struct WakeUp {
    pid_t reader = -1;
    long long switches = 0;
  };
  std::optional<WakeUp> wokenAt_;
};

// A fresh directory under the system's temporary directory (or under
// `base`), removed with all it holds when the object goes.
class TempDirectory {
 public:
  TempDirectory();
  explicit TempDirectory(const std::string& base);
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

// A directory where a new directory can be made that every user can reach:
// $TMPDIR, /tmp or /var/tmp, the first whose every ancestor others may
// search; "" when there is none.
std::string directoryEveryoneReaches();

// The terminal-mode fields a program must put back as it found them.
bool sameTerminalModes(const termios& a, const termios& b);
std::string describe(const termios& modes);

}  // namespace e2e
