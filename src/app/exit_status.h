// How the process ends: its exit status.
#pragma once

namespace app {

// One of the fixed values, or the error number of a failure after the vote
// file was opened.
using ExitStatus = int;

inline constexpr ExitStatus kListingComplete = 0;
inline constexpr ExitStatus kCannotOpenVoteFile = 8;
inline constexpr ExitStatus kBreakKey = 255;

// The DOS build's start-up code (src/app/dos/startup.cpp, which holds them
// to these values) ends with these before the run begins, on a machine that
// cannot run it. They stand above
// every error number DOS gives (its highest are in the 180s) and apart from
// the fixed values above, so that IF ERRORLEVEL tells them from any other end.
inline constexpr ExitStatus kNeedsA386 = 250;
inline constexpr ExitStatus kNeedsDos3 = 251;

}  // namespace app
