// Whether a process sits blocked for input with no timeout, read from the
// kernel's view of it in /proc rather than guessed from a quiet spell.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

struct ProcessWait {
  enum class State {
    waitingForever,  // blocked in poll or ppoll with no timeout (/proc/PID/syscall)
    // Asleep in poll with a timeout /proc cannot give: /proc/PID/syscall is
    // unreadable, and /proc/PID/wchan only names the kernel function.
    pollingTimeoutUnknown,
    busy,        // running, in another call, or in a poll that times out
    unreadable,  // /proc cannot say: see `detail`
  };
  State state = State::unreadable;
  // Context switches so far: the same count at two looks means the process
  // did not run at all in between.
  long long switches = -1;
  std::string detail;  // what /proc said, or why it could not be read
};

ProcessWait readProcessWait(pid_t pid);

// Whether `pid` is asleep in the system call `number` (SYS_openat, say), as
// /proc/PID/syscall tells; false too where it cannot be read.
bool sleepsInSystemCall(pid_t pid, long number);

// Whether /proc/PID/syscall shows this process's own system calls, as the
// kernel runs them for it. It does not under an emulator such as qemu-user:
// it shows the emulator's calls on the host, with the host's numbers. Found
// with a thread of its own blocked in read(); `why` says what /proc showed
// when the answer is no.
bool procShowsOwnSystemCalls(std::string& why);

// Whether `signal` is in the mask on the line `key` ("SigBlk:", "SigCgt:",
// ...) of a /proc/PID/status text: hex digits of any width, 16 where there
// are 64 signals, 32 on MIPS, which has 128.
bool signalInMask(const std::string& status, const char* key, int signal);

// Whether `signal` sent to `pid` now makes it run: it catches the signal
// and does not block it, or its default action ends or stops it. (An ignored
// signal, or a caught one it blocks, does not wake it.)
bool signalWakes(pid_t pid, int signal);

// The process that does the work when `pid` runs one child at a time (a
// shell that runs the program and waits for it): down the line of only
// children to the last. `pid` itself when it has no child, or several.
pid_t innermostOnlyChild(pid_t pid);

}  // namespace test_support
