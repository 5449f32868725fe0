#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "launcher.h"
#include "process_wait.h"
#include "utf8.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- text of cells

// libvterm marks the cell to the right of a wide glyph with this.
constexpr std::uint32_t kWideContinuation = 0xFFFFFFFFu;

void appendCell(std::string& out, const VTermScreenCell& cell) {
  if (cell.chars[0] == kWideContinuation) return;
  if (cell.chars[0] == 0) {
    out += ' ';
    return;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    test_support::appendUtf8(out, cell.chars[i]);
  }
}

void trimTrailingBlanks(std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

// ---------------------------------------------------------------- the job-control parent
//
// Everything below runs in the forked child: only async-signal-safe calls,
// and every string was prepared before the fork.

// Reports from the job-control parent to the session, one fixed-size record each.
struct JobReport {
  enum Kind : std::int32_t { started, stopped, continued, exited, killed };
  std::int32_t kind;
  std::int32_t value;  // pid, stop signal, exit code or killing signal
};

void report(int fd, JobReport::Kind kind, int value) {
  JobReport message{kind, value};
  ssize_t ignored = ::write(fd, &message, sizeof message);
  (void)ignored;
}

volatile sig_atomic_t hangUpSeen = 0;
void noteHangUp(int) { hangUpSeen = 1; }

// A process of the session that does nothing but hold the terminal as its
// foreground process group, so that the parent's own group is in the
// background. It holds no descriptor, so no pipe's end waits for it, and it
// dies with the parent.
pid_t startForegroundHolder() {
  pid_t holder = ::fork();
  if (holder == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::closefrom(0);
    ::setpgid(0, 0);
    for (;;) ::pause();
  }
  if (holder > 0) {
    ::setpgid(holder, holder);
    ::tcsetpgrp(STDIN_FILENO, holder);
  }
  return holder;
}

// The session leader of a job-control session: a tiny shell. It runs the
// program as `start` says (as the terminal's foreground process group by
// default), takes the terminal back when the program stops, and gives it
// back on the test's request.
[[noreturn]] void runJobParent(test_support::Launcher& launcher, int reports, int commands,
                               JobStart start) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (int signal : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) ::signal(signal, SIG_IGN);
  ::signal(SIGCHLD, SIG_DFL);  // the program's end must wait here as a zombie
  struct sigaction onHangUp {};
  onHangUp.sa_handler = noteHangUp;  // no SA_RESTART: waits are interrupted
  ::sigaction(SIGHUP, &onHangUp, nullptr);

  // The holder takes the foreground before the program exists.
  const pid_t holder = start == JobStart::orphanedBackground ? startForegroundHolder() : 0;
  if (holder < 0) launcher.fail();
  const bool ownGroup = start != JobStart::orphanedBackground;
  const bool foreground = start == JobStart::foreground;
  pid_t program = ::fork();
  if (program < 0) launcher.fail();
  if (program == 0) {
    if (ownGroup) ::setpgid(0, 0);
    if (foreground) ::tcsetpgrp(STDIN_FILENO, ::getpid());
    launcher.exec();
  }
  // Only the program holds the exec's pipe: its end must come with the program's.
  launcher.leaveToProgram();
  // Both sides set the group and the terminal, so neither order of running races.
  if (ownGroup) ::setpgid(program, program);
  if (foreground) ::tcsetpgrp(STDIN_FILENO, program);
  report(reports, JobReport::started, program);
  // What the job's signals go to: its process group, or the program alone.
  const pid_t job = ownGroup ? -program : program;

  const auto programId = static_cast<id_t>(program);
  bool ended = false;
  for (;;) {
    if (hangUpSeen) {
      // As a shell does: the terminal has gone, so the job is told too.
      hangUpSeen = 0;
      ::kill(job, SIGHUP);
      ::kill(job, SIGCONT);
    }
    if (!ended) {
      siginfo_t change{};
      if (::waitid(P_PID, programId, &change, WSTOPPED | WCONTINUED | WNOHANG) == 0 &&
          change.si_pid == program) {
        if (change.si_code == CLD_CONTINUED) {
          report(reports, JobReport::continued, 0);
        } else {
          ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
          report(reports, JobReport::stopped, change.si_status);
        }
        continue;
      }
      // The end is only looked at (WNOWAIT): the program stays a zombie, so
      // the id of its process group is nobody else's until the group is
      // killed below, with whatever the program left running in it.
      change = {};
      if (::waitid(P_PID, programId, &change, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          change.si_pid == program) {
        ended = true;
        report(reports, change.si_code == CLD_EXITED ? JobReport::exited : JobReport::killed,
               change.si_status);
        continue;
      }
    }
    pollfd command{commands, POLLIN, 0};
    if (::poll(&command, 1, 10) <= 0) continue;
    char request = 0;
    ssize_t got = ::read(commands, &request, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The session is being torn down: the program's whole group goes too.
      ::kill(job, SIGKILL);
      while (::waitpid(program, nullptr, 0) < 0 && errno == EINTR) {
      }
      if (holder > 0) {
        ::kill(holder, SIGKILL);
        while (::waitpid(holder, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
      ::_exit(0);
    }
    if (request == 'c' && !ended) {
      ::tcsetpgrp(STDIN_FILENO, program);
      ::kill(job, SIGCONT);
    }
  }
}

// ---------------------------------------------------------------- parent helpers

using test_support::Pipe;

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The program's standard input and output where they are not the pty: the
// descriptors it is given, closed here once it has them.
struct Streams {
  int input = test_support::ExecPlan::kKeep;
  int output = test_support::ExecPlan::kKeep;
  Pipe outputPipe;

  bool open(const LaunchOptions& options, std::string& error) {
    if (options.standardInput == StandardInput::devNull) {
      input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (input < 0) {
        error = std::string("opening /dev/null: ") + std::strerror(errno);
        return false;
      }
    }
    if (options.standardOutput == StandardOutput::file) {
      output = ::open(options.standardOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                      0644);
      if (output < 0) {
        error = "opening " + options.standardOutputPath + ": " + std::strerror(errno);
        return false;
      }
    } else if (options.standardOutput == StandardOutput::descriptor) {
      output = ::fcntl(options.standardOutputDescriptor, F_DUPFD_CLOEXEC, 0);
      if (output < 0) {
        error = std::string("copying the standard output descriptor: ") + std::strerror(errno);
        return false;
      }
    } else if (options.standardOutput == StandardOutput::pipe) {
      if (!outputPipe.open()) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
      }
      output = outputPipe.write;
    }
    return true;
  }
  // The read end of the output pipe, for the session to drain; -1 if none.
  int takePipe() {
    int readEnd = outputPipe.read;
    outputPipe.read = -1;
    return readEnd;
  }
  void close() {
    closeFd(input);
    closeFd(output);
    outputPipe.write = -1;  // it was `output`
    closeFd(outputPipe.read);
  }
  ~Streams() { close(); }
};

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone: the test sees it in the program's end
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// What waitid said of a child that ended.
ExitStatus decodeEnd(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return ExitStatus::exitedWith(info.si_status);
  return ExitStatus::killedBy(info.si_status);
}

milliseconds remainingUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : milliseconds{0};
}

}  // namespace

// ---------------------------------------------------------------- the screen

struct PtySession::Screen {
  VTerm* terminal = nullptr;
  VTermScreen* screen = nullptr;
  std::vector<std::string> scrolledOff;
  int* bells = nullptr;
  int master = -1;

  static int onPushLine(int columns, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<Screen*>(user);
    std::string text;
    for (int column = 0; column < columns; ++column) appendCell(text, cells[column]);
    trimTrailingBlanks(text);
    self->scrolledOff.push_back(std::move(text));
    return 1;
  }
  static int onBell(void* user) {
    ++*static_cast<Screen*>(user)->bells;
    return 1;
  }
  // Answers to the program's queries (cursor position reports and the like)
  // go back to it, as a real terminal's would.
  static void onOutput(const char* bytes, std::size_t count, void* user) {
    auto* self = static_cast<Screen*>(user);
    if (self->master >= 0) writeAll(self->master, std::string_view(bytes, count));
  }

  Screen(TerminalSize size, int* bellCounter, int masterFd) : bells(bellCounter), master(masterFd) {
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks table{};
      table.bell = &Screen::onBell;
      table.sb_pushline = &Screen::onPushLine;
      return table;
    }();
    terminal = vterm_new(size.rows, size.columns);
    vterm_set_utf8(terminal, 1);
    vterm_output_set_callback(terminal, &Screen::onOutput, this);
    screen = vterm_obtain_screen(terminal);
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Screen() { vterm_free(terminal); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  std::string row(int index, int columns) const {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{index, column}, &cell);
      appendCell(text, cell);
    }
    trimTrailingBlanks(text);
    return text;
  }
};

// ---------------------------------------------------------------- PtySession

std::unique_ptr<PtySession> PtySession::start(const LaunchOptions& options, std::string& error) {
  std::unique_ptr<PtySession> session(new PtySession());
  if (!session->launch(options, error)) return nullptr;
  return session;
}

bool PtySession::launch(const LaunchOptions& options, std::string& error) {
  size_ = options.size;
  jobControl_ = options.jobControl;

  test_support::ExecPlan plan;
  plan.argv = options.argv;
  plan.workingDirectory = options.workingDirectory;
  plan.ignoredSignals = options.ignoredSignals;
  plan.blockedSignals = options.blockedSignals;
  plan.userId = options.userId;
  plan.groupId = options.groupId;
  Streams streams;
  if (!streams.open(options, error)) return false;
  plan.standardInput = streams.input;
  plan.standardOutput = streams.output;

  test_support::Launcher launcher;
  if (!launcher.prepare(plan, error)) return false;
  Pipe reports, commands;
  if (jobControl_ && (!reports.open() || !commands.open())) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  pid_t child = launcher.forkOnPty({size_.rows, size_.columns, false}, master_, error);
  if (child < 0) return false;
  if (child == 0) {
    if (jobControl_) {
      launcher.awaitRelease();
      // It is not exec'd: it must drop the test's ends of its pipes itself,
      // or the end of the commands would never come.
      ::close(commands.write);
      ::close(reports.read);
      runJobParent(launcher, reports.write, commands.read, options.jobStart);
    }
    launcher.exec();
  }

  sessionLeader_ = child;
  if (options.keepTerminalInput) {
    heldSlave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (heldSlave_ < 0) {
      error = std::string("holding the terminal: ") + std::strerror(errno);
      killAndReap();
      return false;
    }
  }
  closeFd(reports.write);
  closeFd(commands.read);
  stdoutPipe_ = streams.takePipe();
  jobReports_ = reports.read;
  jobCommands_ = commands.write;
  screen_ = std::make_unique<Screen>(size_, &bells_, master_);
  vterm_input_write(screen_->terminal, options.shownBefore.data(), options.shownBefore.size());

  if (options.adjustModes) {
    termios modes{};
    ::tcgetattr(master_, &modes);
    options.adjustModes(modes);
    if (::tcsetattr(master_, TCSANOW, &modes) != 0) {
      error = std::string("setting the terminal's modes: ") + std::strerror(errno);
      killAndReap();
      return false;
    }
  }
  ::tcgetattr(master_, &initialModes_);
  writeAll(master_, options.typedAhead);
  int failed = launcher.release();
  streams.close();
  if (failed != 0) {
    error = "starting " + options.argv[0] + ": " + std::strerror(failed);
    killAndReap();
    return false;
  }
  if (!jobControl_) {
    programPid_ = child;
    return true;
  }
  Clock::time_point deadline = Clock::now() + kDefaultTimeout;
  while (programPid_ < 0 && jobReports_ >= 0 && Clock::now() < deadline) pump(milliseconds{20});
  if (programPid_ < 0) {
    error = "the job-control parent never reported the program's start";
    killAndReap();
    return false;
  }
  return true;
}

PtySession::~PtySession() { killAndReap(); }

void PtySession::killAndReap() {
  if (jobControl_) {
    if (programPid_ > 0 && !exit_) ::kill(-programPid_, SIGKILL);
    // The job-control parent takes this as "finish": it kills the program's
    // process group and reaps the program.
    closeFd(jobCommands_);
    Clock::time_point deadline = Clock::now() + milliseconds{3000};
    while (!leaderReaped_ && Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(sessionLeader_, &status, WNOHANG) == sessionLeader_) {
        leaderReaped_ = true;
      } else {
        std::this_thread::sleep_for(milliseconds{10});
      }
    }
  } else if (sessionLeader_ > 0 && !leaderReaped_) {
    // The program leads its session and its process group: what it started
    // and left running goes with it.
    ::kill(-sessionLeader_, SIGKILL);
  }
  if (sessionLeader_ > 0 && !leaderReaped_) {
    ::kill(sessionLeader_, SIGKILL);
    int status = 0;
    while (::waitpid(sessionLeader_, &status, 0) < 0 && errno == EINTR) {
    }
    leaderReaped_ = true;
  }
  closeFd(jobReports_);
  closeFd(stdoutPipe_);
  closeFd(heldSlave_);
  closeFd(master_);
  if (screen_) screen_->master = -1;
}

std::string PtySession::inputLeftOnTerminal() {
  std::string left;
  termios modes{};
  if (heldSlave_ < 0 || ::tcgetattr(heldSlave_, &modes) != 0) return left;
  // Read as it lies, whatever line editing the settings put back would do.
  termios asItLies = modes;
  asItLies.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  asItLies.c_cc[VMIN] = 0;
  asItLies.c_cc[VTIME] = 0;
  ::tcsetattr(heldSlave_, TCSANOW, &asItLies);
  char buffer[256];
  for (ssize_t got; (got = ::read(heldSlave_, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    left.append(buffer, static_cast<std::size_t>(got));
  }
  ::tcsetattr(heldSlave_, TCSANOW, &modes);
  return left;
}

// ---------------------------------------------------------------- input

// Keys, signals and a new size each wake the program: a wait for a key seen
// afterwards counts only once the program has run since (its count of
// context switches has moved on from the one seen just before).
// A signal the program ignores, or blocks, wakes nothing.
void PtySession::noteWakeUp(int signal) {
  if (programPid_ <= 0 || exit_) return;
  pid_t reader = test_support::innermostOnlyChild(programPid_);
  if (signal != 0 &&
      !test_support::signalWakes(signal == SIGWINCH ? reader : programPid_, signal)) {
    return;
  }
  test_support::ProcessWait now = test_support::readProcessWait(reader);
  if (now.switches >= 0) wokenAt_ = WakeUp{reader, now.switches};
}

void PtySession::type(std::string_view bytes) {
  if (master_ < 0 || bytes.empty()) return;  // no bytes wake nothing
  noteWakeUp();
  writeAll(master_, bytes);
}

void PtySession::sendSignal(int signal) {
  if (programPid_ <= 0 || exit_) return;
  noteWakeUp(signal);
  ::kill(programPid_, signal);
}

void PtySession::resize(TerminalSize size) {
  // What was written at the old width is drawn at the old width.
  pump(milliseconds{0});
  size_ = size;
  vterm_set_size(screen_->terminal, size.rows, size.columns);
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  noteWakeUp(SIGWINCH);
  if (master_ >= 0) ::ioctl(master_, TIOCSWINSZ, &window);
}

void PtySession::hangUp() {
  closeFd(master_);
  masterClosed_ = true;
  screen_->master = -1;
}

void PtySession::resume() {
  if (jobCommands_ < 0) return;
  noteWakeUp(SIGCONT);
  writeAll(jobCommands_, "c");
}

// ---------------------------------------------------------------- the screen

std::string PtySession::row(int index) const { return screen_->row(index, size_.columns); }

std::vector<std::string> PtySession::screenRows() const {
  std::vector<std::string> rows;
  for (int index = 0; index < size_.rows; ++index) rows.push_back(row(index));
  return rows;
}

std::vector<std::string> PtySession::transcript() const {
  std::vector<std::string> rows = screen_->scrolledOff;
  for (std::string& text : screenRows()) rows.push_back(std::move(text));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::string> PtySession::rowsShownAfter(std::string_view bytes, TerminalSize size) {
  int bells = 0;
  Screen screen(size, &bells, -1);
  vterm_input_write(screen.terminal, bytes.data(), bytes.size());
  std::vector<std::string> rows;
  for (int index = 0; index < size.rows; ++index) rows.push_back(screen.row(index, size.columns));
  return rows;
}

CursorPosition PtySession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(screen_->terminal), &position);
  return {position.row, position.col};
}

std::optional<termios> PtySession::terminalModes() const {
  // On Linux the master answers for the slave: these are the program's modes.
  termios modes{};
  if (master_ < 0 || ::tcgetattr(master_, &modes) != 0) return std::nullopt;
  return modes;
}

bool PtySession::setTerminalModes(const termios& modes) const {
  return master_ >= 0 && ::tcsetattr(master_, TCSANOW, &modes) == 0;
}

// ---------------------------------------------------------------- pumping

void PtySession::feed(const char* bytes, std::size_t count) {
  raw_.append(bytes, count);
  vterm_input_write(screen_->terminal, bytes, count);
}

void PtySession::drainStandardOutput() {
  char buffer[4096];
  ssize_t got = ::read(stdoutPipe_, buffer, sizeof buffer);
  if (got > 0) {
    capturedStdout_.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    closeFd(stdoutPipe_);
  }
}

void PtySession::readJobReports() {
  char buffer[256];
  ssize_t got = ::read(jobReports_, buffer, sizeof buffer);
  if (got <= 0) {
    if (got < 0 && errno == EINTR) return;
    closeFd(jobReports_);
    return;
  }
  jobReportBuffer_.append(buffer, static_cast<std::size_t>(got));
  while (jobReportBuffer_.size() >= sizeof(JobReport)) {
    JobReport message{};
    std::memcpy(&message, jobReportBuffer_.data(), sizeof message);
    jobReportBuffer_.erase(0, sizeof message);
    JobEvent event;
    switch (message.kind) {
      case JobReport::started: programPid_ = message.value; continue;
      case JobReport::stopped:
        event.kind = JobEvent::Kind::stopped;
        event.stopSignal = message.value;
        break;
      case JobReport::continued: event.kind = JobEvent::Kind::continued; break;
      case JobReport::exited:
      case JobReport::killed:
        event.kind = JobEvent::Kind::ended;
        event.status = message.kind == JobReport::exited ? ExitStatus::exitedWith(message.value)
                                                         : ExitStatus::killedBy(message.value);
        exit_ = event.status;
        break;
      default: continue;
    }
    pendingEvents_.push_back(event);
  }
}

bool PtySession::pump(milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  bool first = true;
  for (;;) {
    pollfd fds[3];
    nfds_t count = 0;
    int masterSlot = -1, stdoutSlot = -1, reportSlot = -1;
    if (master_ >= 0 && !masterClosed_) {
      masterSlot = static_cast<int>(count);
      fds[count++] = {master_, POLLIN, 0};
    }
    if (stdoutPipe_ >= 0) {
      stdoutSlot = static_cast<int>(count);
      fds[count++] = {stdoutPipe_, POLLIN, 0};
    }
    if (jobReports_ >= 0) {
      reportSlot = static_cast<int>(count);
      fds[count++] = {jobReports_, POLLIN, 0};
    }
    // Wait only for the first event; then take what is there without waiting.
    int wait = first ? static_cast<int>(remainingUntil(deadline).count()) : 0;
    first = false;
    int ready = ::poll(count > 0 ? fds : nullptr, count, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (masterSlot >= 0 && fds[masterSlot].revents != 0) {
      char buffer[4096];
      ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got > 0) {
        feed(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        masterClosed_ = true;  // EIO: every slave descriptor is closed
      }
    }
    if (stdoutSlot >= 0 && fds[stdoutSlot].revents != 0) drainStandardOutput();
    if (reportSlot >= 0 && fds[reportSlot].revents != 0) readJobReports();
  }
  return !masterClosed_;
}

bool PtySession::waitFor(const std::function<bool(const PtySession&)>& done, milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    if (done(*this)) return true;
    if (Clock::now() >= deadline) return false;
    if (!pump(std::min(milliseconds{20}, remainingUntil(deadline)))) {
      // Nothing more will come; the last look decides.
      return done(*this);
    }
  }
}

bool PtySession::waitForText(std::string_view text, milliseconds timeout) {
  return waitFor(
      [text](const PtySession& session) {
        for (const std::string& row : session.transcript()) {
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

bool PtySession::waitSettled(milliseconds quiet, milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  Clock::time_point lastOutput = Clock::now();
  std::size_t seen = raw_.size() + capturedStdout_.size();
  while (Clock::now() < deadline) {
    pump(std::min(milliseconds{20}, remainingUntil(deadline)));
    std::size_t now = raw_.size() + capturedStdout_.size();
    if (now != seen) {
      seen = now;
      lastOutput = Clock::now();
    } else if (Clock::now() - lastOutput >= quiet) {
      return true;
    }
    if (masterClosed_) {
      std::this_thread::sleep_for(milliseconds{5});
    }
  }
  return false;
}

// A program blocked in poll with no timeout has written all it will until
// something wakes it; what it wrote may still be on its way through the pty,
// and a read of the master that finds nothing waits for that first. The
// program is looked at twice around that read: with the same count of
// context switches both times, it did not run in between.
PtySession::KeyWait PtySession::waitForKey(milliseconds timeout) {
  using State = test_support::ProcessWait::State;
  Clock::time_point deadline = Clock::now() + timeout;
  std::string lastSeen;
  int unreadableLooks = 0;
  for (bool lookedAgain = false;; lookedAgain = false) {
    pump(milliseconds{0});
    if (hasExited()) return {KeyWait::Outcome::ended, lastSeen};
    // The program, or what it runs and waits for.
    pid_t reader = test_support::innermostOnlyChild(programPid_);
    test_support::ProcessWait first = test_support::readProcessWait(reader);
    if (first.state == State::unreadable) {
      // It may have ended since the last look: its end is looked for again
      // before the look counts as failed.
      if (++unreadableLooks < 3) {
        pump(milliseconds{20});
        continue;
      }
      return {KeyWait::Outcome::unobservable, first.detail};
    }
    unreadableLooks = 0;
    lastSeen = first.detail;
    bool runSinceWakeUp =
        !wokenAt_ || wokenAt_->reader != reader || first.switches > wokenAt_->switches;
    if (!runSinceWakeUp) {
      lastSeen += " (not yet run since the last key, signal or resize)";
    } else if (first.state == State::waitingForever && inputQueued() == 0) {
      drainOutput();
      test_support::ProcessWait second = test_support::readProcessWait(reader);
      if (second.state == State::waitingForever && second.switches == first.switches) {
        return {KeyWait::Outcome::waiting, second.detail};
      }
      lookedAgain = true;
    } else if (first.state == State::pollingTimeoutUnknown && inputQueued() == 0) {
      // Without the timeout, only a sleep longer than any the program times
      // makes it a wait for a key. Said once, as the wait is slower so.
      static bool told = false;
      if (!told) {
        told = true;
        std::fprintf(stderr,
                     "note: /proc/PID/syscall cannot be read; a wait for a key is told "
                     "from wchan and a sleep of %lld ms\n",
                     static_cast<long long>(kLongestTimedWait.count()));
      }
      for (Clock::time_point until = Clock::now() + kLongestTimedWait; Clock::now() < until;) {
        pump(remainingUntil(until));
      }
      drainOutput();
      test_support::ProcessWait second = test_support::readProcessWait(reader);
      if (second.state == State::pollingTimeoutUnknown && second.switches == first.switches) {
        return {KeyWait::Outcome::waiting, second.detail + " (the same sleep for " +
                                               std::to_string(kLongestTimedWait.count()) + " ms)"};
      }
      lookedAgain = true;
    }
    if (Clock::now() >= deadline) return {KeyWait::Outcome::busy, lastSeen};
    if (!lookedAgain) pump(std::min(milliseconds{10}, remainingUntil(deadline)));
  }
}

void PtySession::drainOutput() {
  pump(milliseconds{0});
  if (master_ < 0 || masterClosed_) return;
  int flags = ::fcntl(master_, F_GETFL);
  if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) {
      feed(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got == 0 || errno != EAGAIN) masterClosed_ = true;
      break;
    }
  }
  ::fcntl(master_, F_SETFL, flags);
}

// No typed byte is left for the program to read: the slave's input queue,
// seen through a descriptor of the slave opened for the look.
std::size_t PtySession::inputQueued() const {
  if (master_ < 0) return 0;
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) return SIZE_MAX;
  int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) return SIZE_MAX;
  int queued = 0;
  const bool known = ::ioctl(slave, FIONREAD, &queued) == 0;
  ::close(slave);
  return known ? static_cast<std::size_t>(queued) : SIZE_MAX;
}

void PtySession::noteDirectChildEnd() {
  if (jobControl_ || exit_ || sessionLeader_ <= 0) return;
  // The end is only looked at (WNOWAIT): the program stays a zombie until the
  // teardown, so the id of its process group is nobody else's until then.
  siginfo_t info{};
  const auto leaderId = static_cast<id_t>(sessionLeader_);
  if (::waitid(P_PID, leaderId, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
      info.si_pid == sessionLeader_) {
    exit_ = decodeEnd(info);
  }
}

bool PtySession::hasExited() {
  pump(milliseconds{0});
  noteDirectChildEnd();
  return exit_.has_value();
}

std::optional<ExitStatus> PtySession::waitExit(milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (!hasExited()) {
    if (Clock::now() >= deadline) return std::nullopt;
    pump(std::min(milliseconds{10}, remainingUntil(deadline)));
    if (masterClosed_ && stdoutPipe_ < 0 && jobReports_ < 0) {
      std::this_thread::sleep_for(milliseconds{5});
    }
  }
  // The program is gone; take in the last of its output so the screen and
  // the captured standard output are whole.
  for (int round = 0; round < 20 && !masterClosed_; ++round) {
    std::size_t before = raw_.size();
    pump(milliseconds{100});
    if (raw_.size() == before) break;
  }
  readStandardOutputToEnd();
  return exit_;
}

// The pipe is read here whether or not the master is still open: after a
// hang-up the program's last words (its failure report) come only this way.
void PtySession::readStandardOutputToEnd() {
  // Its end comes as soon as the program has exited, unless a process it
  // left behind still holds the pipe: that one is not waited for long.
  Clock::time_point deadline = Clock::now() + milliseconds{2000};
  while (stdoutPipe_ >= 0 && Clock::now() < deadline) {
    pollfd readable{stdoutPipe_, POLLIN, 0};
    int ready = ::poll(&readable, 1, static_cast<int>(remainingUntil(deadline).count()));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) drainStandardOutput();
  }
}

std::optional<JobEvent> PtySession::waitJobEvent(milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (pendingEvents_.empty()) {
    if (Clock::now() >= deadline || jobReports_ < 0) break;
    pump(std::min(milliseconds{20}, remainingUntil(deadline)));
  }
  if (pendingEvents_.empty()) return std::nullopt;
  JobEvent event = pendingEvents_.front();
  pendingEvents_.erase(pendingEvents_.begin());
  return event;
}

// ---------------------------------------------------------------- descriptions

std::string describe(const ExitStatus& status) {
  if (status.exited) return "exit status " + std::to_string(status.code);
  return "killed by signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) +
         ")";
}

bool sameTerminalModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describe(const termios& modes) {
  std::ostringstream out;
  out << std::hex << "iflag=0x" << modes.c_iflag << " oflag=0x" << modes.c_oflag << " cflag=0x"
      << modes.c_cflag << " lflag=0x" << modes.c_lflag << " VMIN=" << std::dec
      << static_cast<int>(modes.c_cc[VMIN]) << " VTIME=" << static_cast<int>(modes.c_cc[VTIME]);
  return out.str();
}

// ---------------------------------------------------------------- TempDirectory

namespace {

std::string systemTemporaryDirectory() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// Whether every directory from the root down to `path` lets others search it.
bool everyoneCanSearch(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(path, error);
  if (error) return false;
  for (std::filesystem::path at = real;; at = at.parent_path()) {
    struct stat status {};
    if (::stat(at.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return false;
    if (at == at.root_path()) return true;
  }
}

}  // namespace

std::string directoryEveryoneReaches() {
  for (const std::string& base :
       {systemTemporaryDirectory(), std::string("/tmp"), std::string("/var/tmp")}) {
    if (everyoneCanSearch(base)) return base;
  }
  return "";
}

TempDirectory::TempDirectory() : TempDirectory(systemTemporaryDirectory()) {}

TempDirectory::TempDirectory(const std::string& base) {
  std::string pattern = base + "/votelist-e2e-XXXXXX";
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDirectory::~TempDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDirectory::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

}  // namespace e2e
