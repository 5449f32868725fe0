#include "pty_launch.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace bench {

int launchOnPty(const std::vector<std::string>& argv, const std::string& dir, bool rawSlave,
                PtyChild& child) {
  // Everything the child needs is made before the fork: after it, only
  // async-signal-safe calls are allowed in a threaded parent.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  termios raw{};
  ::cfmakeraw(&raw);
  winsize size{};
  size.ws_row = kPtyRows;
  size.ws_col = kPtyColumns;

  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, rawSlave ? &raw : nullptr, &size);
  if (pid < 0) return errno;
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  // The master stays in the kernel's raw mode: setting modes on the master
  // would set the slave's, under the program's feet.
  if (::fcntl(master, F_SETFD, FD_CLOEXEC) != 0) {
    int error = errno;
    ::close(master);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return error;
  }
  child.pid = pid;
  child.master = master;
  return 0;
}

}  // namespace bench
