// Starting a program on the slave side of a fresh pseudo-terminal. This is
// the benchmark's only way of launching what it measures, kept apart so that
// it can be swapped for another launcher without touching the measurements.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

inline constexpr unsigned short kPtyRows = 25;
inline constexpr unsigned short kPtyColumns = 80;

struct PtyChild {
  pid_t pid = -1;
  int master = -1;  // blocking, close-on-exec
};

// Starts `argv` (argv[0] looked up in PATH) in `dir` on a fresh 80x25 pty.
// With `rawSlave` the slave starts in raw mode, for a program that writes
// bytes as they are (cat); without it the slave has the kernel's usual cooked
// settings, as a user's terminal would, and the program must set its modes
// itself. Returns 0 or an errno; on failure nothing is left running.
int launchOnPty(const std::vector<std::string>& argv, const std::string& dir, bool rawSlave,
                PtyChild& child);

}  // namespace bench
