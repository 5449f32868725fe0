#include "process_wait.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace test_support {
namespace {

// The system call numbers of poll and ppoll here, and which argument says
// "no timeout": poll's timeout (the third) is negative, ppoll's timespec
// pointer (the third) is null. Some architectures have no poll (the C
// library's poll is ppoll there); a 32-bit one with 64-bit times has a
// second ppoll that takes them.
#ifdef SYS_poll
constexpr long kPoll = SYS_poll;
#else
constexpr long kPoll = -1;
#endif
constexpr long kPpoll = SYS_ppoll;
#ifdef SYS_ppoll_time64
constexpr long kPpollTime64 = SYS_ppoll_time64;
#else
constexpr long kPpollTime64 = -1;
#endif

std::string procPath(pid_t pid, const char* name) {
  return "/proc/" + std::to_string(pid) + "/" + name;
}

// The file's text, or false with the reason in `why`.
bool readProcFile(pid_t pid, const char* name, std::string& text, std::string& why) {
  std::string path = procPath(pid, name);
  std::ifstream in(path);
  if (!in) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  text = contents.str();
  if (in.bad() || text.empty()) {
    why = path + ": nothing could be read";
    return false;
  }
  return true;
}

bool waitsForever(const std::string& syscallLine) {
  std::istringstream fields(syscallLine);
  long number = -1;
  // "running", or "-1 sp pc": blocked outside a system call.
  if (!(fields >> number) || number < 0) return false;
  std::vector<std::uint64_t> arguments;
  std::string field;
  while (arguments.size() < 3 && fields >> field) {
    arguments.push_back(std::stoull(field, nullptr, 16));
  }
  if (arguments.size() < 3) return false;
  if (number == kPoll) return static_cast<std::int32_t>(arguments[2] & 0xFFFFFFFFu) < 0;
  if (number == kPpoll || number == kPpollTime64) return arguments[2] == 0;
  return false;
}

long long contextSwitches(const std::string& status) {
  long long total = 0;
  std::istringstream lines(status);
  int found = 0;
  for (std::string line; std::getline(lines, line);) {
    for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
      if (line.rfind(key, 0) == 0) {
        total += std::stoll(line.substr(std::strlen(key)));
        ++found;
      }
    }
  }
  return found == 2 ? total : -1;
}

// The letter of the State line: S for an interruptible sleep, T for stopped, ...
char schedulerState(const std::string& status) {
  std::size_t at = status.find("State:");
  if (at == std::string::npos) return '?';
  std::size_t letter = status.find_first_not_of(" \t", at + 6);
  return letter == std::string::npos ? '?' : status[letter];
}

}  // namespace

ProcessWait readProcessWait(pid_t pid) {
  ProcessWait wait;
  std::string status, why;
  if (!readProcFile(pid, "status", status, why) || (wait.switches = contextSwitches(status)) < 0) {
    wait.detail = why.empty() ? procPath(pid, "status") + ": no context switch counts" : why;
    return wait;
  }
  // A process stopped by a signal in the middle of its poll still shows the
  // poll's number and arguments: only a sleeping one is waiting in it.
  if (char state = schedulerState(status); state != 'S') {
    wait.state = ProcessWait::State::busy;
    wait.detail = std::string("state ") + state;
    return wait;
  }
  std::string line;
  if (readProcFile(pid, "syscall", line, why)) {
    wait.state = waitsForever(line) ? ProcessWait::State::waitingForever : ProcessWait::State::busy;
    wait.detail = "syscall: " + line.substr(0, line.find('\n'));
    return wait;
  }
  std::string function, wchanWhy;
  if (!readProcFile(pid, "wchan", function, wchanWhy) || function == "0") {
    wait.detail = why + "; " + (wchanWhy.empty() ? "wchan: 0" : wchanWhy);
    return wait;
  }
  bool inPoll = function.find("poll") != std::string::npos;
  wait.state = inPoll ? ProcessWait::State::pollingTimeoutUnknown : ProcessWait::State::busy;
  wait.detail = "wchan: " + function;
  return wait;
}

bool sleepsInSystemCall(pid_t pid, long number) {
  std::string status, line, why;
  if (!readProcFile(pid, "status", status, why) || schedulerState(status) != 'S') return false;
  if (!readProcFile(pid, "syscall", line, why)) return false;
  std::istringstream fields(line);
  long called = -1;
  return fields >> called && called == number;
}

bool procShowsOwnSystemCalls(std::string& why) {
  int ends[2] = {-1, -1};
  if (::pipe(ends) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  std::atomic<pid_t> reader{0};
  std::thread blocked([&] {
    reader = ::gettid();
    char byte = 0;
    while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
  });
  // Once the thread is asleep in a system call /proc names, it is in its read,
  // unless /proc shows calls other than the program's own (an emulator's, on
  // the host). A call seen only once may be a step on the thread's way there:
  // a second look must show the same, with the thread not having run since.
  bool shown = false;
  why = "the reading thread never showed a system call";
  long lastNumber = -1;
  long long lastSwitches = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pid_t tid = reader;
    if (tid == 0) continue;
    ProcessWait wait = readProcessWait(tid);
    static constexpr char kSyscall[] = "syscall: ";
    if (wait.detail.rfind(kSyscall, 0) != 0) {
      why = wait.detail;  // not asleep yet, or /proc cannot say
      continue;
    }
    std::istringstream fields(wait.detail.substr(sizeof kSyscall - 1));
    long number = -1;
    if (!(fields >> number) || number < 0) continue;
    if (number == SYS_read) {
      shown = true;
      break;
    }
    if (number == lastNumber && wait.switches == lastSwitches) {
      why = "/proc/" + std::to_string(tid) + "/syscall shows " +
            wait.detail.substr(sizeof kSyscall - 1) + " for a thread asleep in read (system call " +
            std::to_string(SYS_read) + "): not the program's own calls, but an emulator's";
      break;
    }
    lastNumber = number;
    lastSwitches = wait.switches;
  }
  ssize_t ignored = ::write(ends[1], "x", 1);
  static_cast<void>(ignored);
  blocked.join();
  ::close(ends[0]);
  ::close(ends[1]);
  return shown;
}

bool signalInMask(const std::string& status, const char* key, int signal) {
  std::size_t at = status.find(key);
  if (signal <= 0 || at == std::string::npos) return false;
  std::size_t start = status.find_first_not_of(" \t", at + std::strlen(key));
  if (start == std::string::npos) return false;
  std::size_t end = status.find_first_not_of("0123456789abcdefABCDEF", start);
  if (end == std::string::npos) end = status.size();
  // Signal 1 is the lowest bit of the last digit.
  auto digit = static_cast<std::size_t>((signal - 1) / 4);
  if (digit >= end - start) return false;
  unsigned value = 0;
  char letter = status[end - 1 - digit];
  if (letter >= '0' && letter <= '9') {
    value = static_cast<unsigned>(letter - '0');
  } else {
    value = static_cast<unsigned>((letter | 0x20) - 'a' + 10);
  }
  return (value >> ((signal - 1) % 4) & 1u) != 0;
}

bool signalWakes(pid_t pid, int signal) {
  std::string status, why;
  if (signal <= 0 || !readProcFile(pid, "status", status, why)) return false;
  auto inMask = [&](const char* key) { return signalInMask(status, key, signal); };
  if (inMask("SigBlk:") || inMask("SigIgn:")) return false;
  if (inMask("SigCgt:")) return true;
  switch (signal) {
    case SIGCHLD:
    case SIGWINCH:
    case SIGURG: return false;  // ignored by default
    case SIGCONT: return schedulerState(status) == 'T';
    default: return true;  // ends or stops it
  }
}

pid_t innermostOnlyChild(pid_t pid) {
  for (;;) {
    std::string children, why;
    std::string name = "task/" + std::to_string(pid) + "/children";
    if (!readProcFile(pid, name.c_str(), children, why)) return pid;
    std::istringstream ids(children);
    pid_t only = 0, another = 0;
    if (!(ids >> only) || (ids >> another)) return pid;
    pid = only;
  }
}

}  // namespace test_support
