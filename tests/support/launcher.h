// Starts a program for a test or a benchmark: fork (or forkpty) and exec,
// with the child set up as the plan says, and the exec's outcome reported
// back through a close-on-exec pipe, so a program that cannot be started is
// an error with its errno rather than a child that exits 127.
//
//   test_support::Launcher launcher;
//   if (!launcher.prepare(plan, error)) ...
//   int master = -1;
//   pid_t child = launcher.forkOnPty({25, 80, true}, master, error);
//   if (child == 0) launcher.exec();           // the child: never returns
//   ... anything to do before the program runs (type ahead, read modes) ...
//   if (int failed = launcher.release(); failed != 0) ...  // errno of the failed step
//
// With nothing to do before the program runs, startOnPty does all of that.
//
// The caller owns the child: it reaps it (waitpid, wait4) and closes the
// master; the launcher only closes its own pipes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace test_support {

// What the child does between fork and exec, in this order: a session of its
// own, every signal at its default action and unblocked but those the plan
// ignores or blocks, standard streams, group and user, death with its
// parent, working directory, exec.
struct ExecPlan {
  // A standard stream's descriptor: kept as it is (on a pty, the slave), or closed.
  static constexpr int kKeep = -1;
  static constexpr int kClose = -2;

  std::vector<std::string> argv;  // argv[0] is the program's path
  bool searchPath = false;        // execvp: argv[0] may be a bare name looked up in PATH
  std::string workingDirectory;   // empty: the parent's own
  int standardInput = kKeep;      // else a descriptor made fd 0, or kClose
  int standardOutput = kKeep;
  int standardError = kKeep;
  bool newSession = false;  // setsid (forkOnPty always makes one, with the pty)
  // Signals the program starts with ignored, as nohup starts one with SIGHUP
  // ignored; every other signal starts with its default action, whatever the
  // parent had ignored.
  std::vector<int> ignoredSignals;
  // Signals the program starts with blocked; every other is unblocked,
  // whatever the parent had blocked.
  std::vector<int> blockedSignals;
  // Drop to this group and user (setgroups, setgid, setuid) before exec.
  std::optional<uid_t> userId;
  std::optional<gid_t> groupId;
  // SIGKILL for the child when the parent dies, so a test that crashes does
  // not leave a program waiting for a key forever.
  bool dieWithParent = true;
};

// The pty of forkOnPty: its size, and whether the slave starts raw (for a
// program that writes its bytes as they are, like cat) or with the kernel's
// usual cooked settings, as a user's terminal has.
struct PtyShape {
  int rows = 25;
  int columns = 80;
  bool rawSlave = false;
};

// A pipe with both ends close-on-exec; -1 for an end not open.
struct Pipe {
  int read = -1;
  int write = -1;
  bool open();  // false with errno set
};

class Launcher {
 public:
  Launcher() = default;
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // Copies the plan (the child allocates nothing) and opens the pipes.
  bool prepare(const ExecPlan& plan, std::string& error);

  // Forks: the child's pid in the parent, 0 in the child, -1 on failure.
  pid_t fork(std::string& error);
  // Forks onto a fresh pty; the parent gets the master, close-on-exec.
  pid_t forkOnPty(const PtyShape& shape, int& master, std::string& error);

  // --- in the child (async-signal-safe only)
  // Blocks until the parent releases the child; done by exec() if not before.
  void awaitRelease();
  // Sets the child up as planned and execs; on failure reports the errno to
  // the parent and exits 127.
  [[noreturn]] void exec();
  // Reports errno as the failure of the start and exits 127.
  [[noreturn]] void fail() const;
  // For a child that forks the program itself and never execs (a job-control
  // parent): closes its copies of what only the program may hold, so that
  // the pipe's end comes with the program's exec.
  void leaveToProgram();

  // --- in the parent
  // Lets the child go on and waits for its exec: 0 once the program runs, or
  // the errno of the step that failed.
  int release();

 private:
  ExecPlan plan_;
  std::vector<char*> argv_;
  Pipe error_;  // the exec's outcome: the errno of a failed step, or its end at exec
  Pipe go_;     // the parent's release
  bool released_ = false;
};

// For a caller with nothing to do between the fork and the program's start
// (a benchmark): prepares, forks onto a fresh pty, execs and waits for the
// exec. The child's pid, with the master set; or -1 with `error` set and
// nothing left running or open.
pid_t startOnPty(const ExecPlan& plan, const PtyShape& shape, int& master, std::string& error);

}  // namespace test_support
