// How the tests read a signal mask of /proc/PID/status, whose width is the
// machine's: 64 signals in 16 hex digits on most, 128 in 32 on MIPS. Under
// qemu-user /proc is the host's, so no run there ever shows a MIPS mask: these
// are the masks a native MIPS kernel prints.
#include "process_wait.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MaskCase {
  const char* name;
  const char* status;
  const char* key;
  int signal;
  bool inMask;
};

constexpr char kStatus64[] =
    "State:\tS (sleeping)\n"
    "SigBlk:\t0000000000000000\n"
    "SigIgn:\t0000000000001000\n"   // 13: SIGPIPE
    "SigCgt:\t8000000000020003\n";  // 1, 2, 18 and 64
constexpr char kStatus128[] =
    "SigBlk:\t00000000000000000000000000000000\n"
    "SigCgt:\t80000000000000010000000001000003\n";  // 1, 2, 25, 65 and 128

const MaskCase kCases[] = {
    {"LowestBitIsSignalOne", kStatus64, "SigCgt:", 1, true},
    {"ASignalInAHigherDigit", kStatus64, "SigCgt:", 18, true},
    {"ASignalNotInTheMask", kStatus64, "SigCgt:", 17, false},
    {"TheHighestOf64", kStatus64, "SigCgt:", 64, true},
    {"EachLineIsItsOwnMask", kStatus64, "SigBlk:", 18, false},
    {"TheIgnoredLine", kStatus64, "SigIgn:", 13, true},
    {"BeyondANarrowMask", kStatus64, "SigCgt:", 65, false},
    {"MipsSigcont", kStatus128, "SigCgt:", 25, true},
    {"MipsAbove64", kStatus128, "SigCgt:", 65, true},
    {"MipsNextToIt", kStatus128, "SigCgt:", 66, false},
    {"MipsTheHighestOf128", kStatus128, "SigCgt:", 128, true},
    {"MipsBlockedNone", kStatus128, "SigBlk:", 128, false},
    {"NoSuchLine", kStatus64, "ShdPnd:", 1, false},
    {"NoSignalZero", kStatus64, "SigCgt:", 0, false},
};

class SignalMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(SignalMaskTest, BitOfTheSignalIsRead) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(test_support::signalInMask(c.status, c.key, c.signal), c.inMask);
}

INSTANTIATE_TEST_SUITE_P(, SignalMaskTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
