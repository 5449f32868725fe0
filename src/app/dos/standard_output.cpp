// Standard output under DOS: handle 1, written with int 21h AH=40h, so that
// `votelist > out.txt` captures the report and DOS shows it at the cursor
// otherwise.
#include "app/standard_output.h"

#include <cstdint>

#include "system/dos/dos_calls.h"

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
    std::uint16_t written = 0;
    if (int error = sys::dos::writeFile(kStandardOutput, bytes.data(), size, written); error != 0) {
      return error;
    }
    // A full disk takes fewer bytes, or none.
    if (written == 0) return kWriteFault;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace app
