// The process's standard output: the failure report goes there, and nothing
// else does. One file per platform.
#pragma once

#include <string_view>

namespace app {

// Writes all of `bytes`. Returns 0 or the platform's error number.
[[nodiscard]] int writeStandardOutput(std::string_view bytes);

}  // namespace app
