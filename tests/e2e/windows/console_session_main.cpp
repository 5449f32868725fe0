// main() for tests that use console sessions: they run in a console of
// their own.
#include <gtest/gtest.h>

#include "console_session.h"

namespace {
int runAllTests() { return RUN_ALL_TESTS(); }
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return wintest::runInOwnConsole(runAllTests);
}
