// Where a failure is reported from: each check in the run has its own
// location in the failure report, written as segment:offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace app {

struct FailureLocation {
  std::uint16_t segment;
  std::uint16_t offset;

  friend constexpr bool operator==(const FailureLocation&, const FailureLocation&) = default;
};

// The checks, in the order of the table below.
enum class Check : std::uint8_t {
  consoleSetup,
  clearScreen,
  writeLine,
  readKey,
  finalOutput,
  restoreConsole,
  signalDuringOpen,
  recordCount,
  readRecord,
  closeVoteFile,
  standardDescriptors,
  programMemory,
  count,  // not a check: how many there are
};

// clang-format off
inline constexpr std::array<FailureLocation, static_cast<std::size_t>(Check::count)> kLocations = {{
    {0x0001, 0x0010},  // consoleSetup: opening the console, its modes, the break key's handling
    {0x0001, 0x0020},  // clearScreen
    {0x0001, 0x0030},  // writeLine
    {0x0001, 0x0040},  // readKey, with writing out the block before the pause
    {0x0001, 0x0050},  // finalOutput: writing out the screen at the end
    {0x0001, 0x0060},  // restoreConsole: putting the console's settings back at the end
    {0x0001, 0x0070},  // signalDuringOpen: acting on a signal that came while the open waited
    {0x0002, 0x0010},  // recordCount
    {0x0002, 0x0020},  // readRecord
    {0x0002, 0x0030},  // closeVoteFile
    {0x0003, 0x0010},  // standardDescriptors: keeping standard input, output and error taken
    {0x0003, 0x0020},  // programMemory: DOS gave the program too little memory to start
}};
// clang-format on

constexpr FailureLocation locationOf(Check check) {
  return kLocations[static_cast<std::size_t>(check)];
}

// Every check has a location of its own, and none is left out.
constexpr bool everyLocationIsItsOwn() {
  for (std::size_t i = 0; i < kLocations.size(); ++i) {
    if (kLocations[i] == FailureLocation{0, 0}) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kLocations[i] == kLocations[j]) return false;
    }
  }
  return true;
}
static_assert(everyLocationIsItsOwn());

}  // namespace app
