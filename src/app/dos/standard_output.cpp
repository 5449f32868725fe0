// Standard output under DOS: handle 1, written with int 21h AH=40h, so that
// `votelist > out.txt` captures the report and DOS shows it at the cursor
// otherwise.
#include "app/standard_output.h"

#include <cstdint>

namespace app {
namespace {

constexpr std::uint16_t kStandardOutput = 1;
// DOS's "write fault": a write that took no byte with no error of its own.
constexpr int kWriteFault = 0x1D;

}  // namespace

int writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    // The report is a few dozen bytes: its size fits the 16-bit count.
    auto size = static_cast<std::uint16_t>(bytes.size());
    std::uint16_t result = 0;
    bool failed = false;
    asm volatile("int $0x21"
                 : "=a"(result), "=@ccc"(failed)
                 : "a"(std::uint16_t(0x4000)), "b"(kStandardOutput), "c"(size), "d"(bytes.data())
                 : "memory");
    if (failed) return result;
    // A full disk takes fewer bytes, or none.
    if (result == 0) return kWriteFault;
    bytes.remove_prefix(result);
  }
  return 0;
}

}  // namespace app
