// A system call interrupted by a signal is made again: every signal the
// program handles only asks for attention, and is looked at after the call.
//
// The console meets the system most (the terminal, the signals), so the
// helper lives beside that code; the vote file's reader, the standard
// output of the report, the tests' launcher and the sample maker use it too.
// It is one header with no state and no library of its own: including it
// makes no layer link the console's.
#pragma once

#include <cerrno>

namespace console {

// Calls `call` until it returns something other than -1 with errno EINTR,
// and returns what it returned last.
template <class Call>
auto retryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace console
