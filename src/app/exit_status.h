// How the process ends: its exit status.
#pragma once

namespace app {

// One of the fixed values, or the error number of a failure after the vote
// file was opened.
using ExitStatus = int;

inline constexpr ExitStatus kListingComplete = 0;
inline constexpr ExitStatus kCannotOpenVoteFile = 8;
inline constexpr ExitStatus kBreakKey = 255;

}  // namespace app
