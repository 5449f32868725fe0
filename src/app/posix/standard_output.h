// Writing the report to a descriptor, for standard output and for tests.
#pragma once

#include <string_view>

namespace app {

// Writes all of `bytes` to `fd`. Returns 0 or the errno of the failed write.
[[nodiscard]] int writeAll(int fd, std::string_view bytes);

}  // namespace app
