#include "launcher.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/posix/retry.h"

namespace test_support {
namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Exec keeps an ignored signal ignored and a blocked one blocked: whoever ran
// the tests may have ignored SIGINT or blocked SIGCHLD, and the program must
// start as a shell's child does, with every signal at its default action and
// none blocked, but for what the plan asks for on purpose.
void setSignalState(const std::vector<int>& ignored, const std::vector<int>& blocked) {
  for (int signal = 1; signal < NSIG; ++signal) {
    // SIGKILL and SIGSTOP cannot be changed, and the C library refuses the
    // signals it keeps for itself: those calls fail, and change nothing.
    ::signal(signal, SIG_DFL);
  }
  for (int signal : ignored) ::signal(signal, SIG_IGN);
  sigset_t mask;
  sigemptyset(&mask);
  for (int signal : blocked) sigaddset(&mask, signal);
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
}

bool setStream(int planned, int target) {
  if (planned == ExecPlan::kKeep) return true;
  if (planned == ExecPlan::kClose) return ::close(target) == 0 || errno == EBADF;
  return ::dup2(planned, target) >= 0;
}

}  // namespace

bool Pipe::open() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read = fds[0];
  write = fds[1];
  return true;
}

Launcher::~Launcher() {
  closeFd(error_.read);
  closeFd(error_.write);
  closeFd(go_.read);
  closeFd(go_.write);
}

bool Launcher::prepare(const ExecPlan& plan, std::string& error) {
  if (plan.argv.empty()) {
    error = "no program given";
    return false;
  }
  plan_ = plan;
  argv_.clear();
  for (std::string& argument : plan_.argv) argv_.push_back(argument.data());
  argv_.push_back(nullptr);
  if (!error_.open() || !go_.open()) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  return true;
}

pid_t Launcher::fork(std::string& error) {
  pid_t child = ::fork();
  if (child < 0) error = std::string("fork: ") + std::strerror(errno);
  return child;
}

pid_t Launcher::forkOnPty(const PtyShape& shape, int& master, std::string& error) {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(shape.rows);
  window.ws_col = static_cast<unsigned short>(shape.columns);
  termios raw{};
  ::cfmakeraw(&raw);
  pid_t child = ::forkpty(&master, nullptr, shape.rawSlave ? &raw : nullptr, &window);
  if (child < 0) {
    error = std::string("forkpty: ") + std::strerror(errno);
  } else if (child > 0 && ::fcntl(master, F_SETFD, FD_CLOEXEC) != 0) {
    // Not released yet, the child has run nothing of the plan.
    error = std::string("fcntl on the pty master: ") + std::strerror(errno);
    ::kill(child, SIGKILL);
    sys::retryInterrupted([&] { return ::waitpid(child, nullptr, 0); });
    closeFd(master);
    return -1;
  }
  return child;
}

void Launcher::awaitRelease() {
  if (released_) return;
  released_ = true;
  // The parent's end closed here too, or a grandchild's wait would never end.
  ::close(go_.write);
  char go = 0;
  sys::retryInterrupted([&] { return ::read(go_.read, &go, 1); });
}

void Launcher::fail() const {
  int error = errno;
  ssize_t ignored = ::write(error_.write, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

void Launcher::exec() {
  awaitRelease();
  if (plan_.newSession && ::setsid() < 0) fail();
  setSignalState(plan_.ignoredSignals, plan_.blockedSignals);
  if (!setStream(plan_.standardInput, STDIN_FILENO) ||
      !setStream(plan_.standardOutput, STDOUT_FILENO) ||
      !setStream(plan_.standardError, STDERR_FILENO)) {
    fail();
  }
  if (plan_.groupId && (::setgroups(0, nullptr) != 0 || ::setgid(*plan_.groupId) != 0)) fail();
  if (plan_.userId && ::setuid(*plan_.userId) != 0) fail();
  // After setuid, which would clear it.
  if (plan_.dieWithParent && ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
  if (!plan_.workingDirectory.empty() && ::chdir(plan_.workingDirectory.c_str()) != 0) fail();
  if (plan_.searchPath) {
    ::execvp(argv_[0], argv_.data());
  } else {
    ::execv(argv_[0], argv_.data());
  }
  fail();
}

void Launcher::leaveToProgram() {
  closeFd(error_.write);
  for (int planned : {plan_.standardInput, plan_.standardOutput, plan_.standardError}) {
    if (planned >= 0) ::close(planned);
  }
}

int Launcher::release() {
  closeFd(error_.write);
  closeFd(go_.read);
  char go = 'g';
  sys::retryInterrupted([&] { return ::write(go_.write, &go, 1); });
  closeFd(go_.write);
  int childErrno = 0;
  ssize_t got =
      sys::retryInterrupted([&] { return ::read(error_.read, &childErrno, sizeof childErrno); });
  closeFd(error_.read);
  return got > 0 ? childErrno : 0;
}

pid_t startOnPty(const ExecPlan& plan, const PtyShape& shape, int& master, std::string& error) {
  Launcher launcher;
  if (!launcher.prepare(plan, error)) return -1;
  pid_t child = launcher.forkOnPty(shape, master, error);
  if (child == 0) launcher.exec();
  if (child < 0) return -1;
  if (int failed = launcher.release(); failed != 0) {
    // The child has reported its errno and exits by itself.
    error = "starting " + plan.argv[0] + ": " + std::strerror(failed);
    sys::retryInterrupted([&] { return ::waitpid(child, nullptr, 0); });
    closeFd(master);
    return -1;
  }
  return child;
}

}  // namespace test_support
