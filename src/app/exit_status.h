// How the process ends, and where a failure is reported from.
#pragma once

#include <cstdint>

namespace app {

// The process's exit status: one of the fixed values, or the error number of
// a failure after the vote file was opened.
using ExitStatus = int;

inline constexpr ExitStatus kListingComplete = 0;
inline constexpr ExitStatus kCannotOpenVoteFile = 8;
inline constexpr ExitStatus kBreakKey = 255;

// Each check in the run has its own location in the failure report,
// written as segment:offset.
struct FailureLocation {
  std::uint16_t segment;
  std::uint16_t offset;
};

inline constexpr FailureLocation kAtConsoleSetup{0x0001, 0x0010};
inline constexpr FailureLocation kAtClearScreen{0x0001, 0x0020};
inline constexpr FailureLocation kAtWriteLine{0x0001, 0x0030};
inline constexpr FailureLocation kAtReadKey{0x0001, 0x0040};
inline constexpr FailureLocation kAtFinalOutput{0x0001, 0x0050};
inline constexpr FailureLocation kAtRestoreTerminal{0x0001, 0x0060};
inline constexpr FailureLocation kAtRecordCount{0x0002, 0x0010};
inline constexpr FailureLocation kAtReadRecord{0x0002, 0x0020};
inline constexpr FailureLocation kAtCloseVoteFile{0x0002, 0x0030};
inline constexpr FailureLocation kAtStandardDescriptors{0x0003, 0x0010};
inline constexpr FailureLocation kAtOutOfMemory{0x0003, 0x0020};

}  // namespace app
