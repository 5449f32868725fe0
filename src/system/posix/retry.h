// A system call interrupted by a signal is made again: every signal the
// program handles only asks for attention, and is looked at after the call.
#pragma once

#include <cerrno>

namespace sys {

// Calls `call` until it returns something other than -1 with errno EINTR,
// and returns what it returned last.
template <class Call>
auto retryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace sys
