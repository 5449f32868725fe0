// What the DOS tests share: a run directory named after the test, vote files
// of numbered candidates, the blocks they show as the PC shows them, and the
// checks every run must pass.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox_run.h"
#include "record_builder.h"

namespace dos_e2e {

using Rows = std::vector<std::string>;

// The first three candidates' blocks, as the screen shows them (trailing
// blanks dropped).
extern const Rows kBlock1;
extern const Rows kBlock2;
extern const Rows kBlock3;

// `rows`, then empty rows up to `height`.
Rows screenOf(Rows rows, int height = 25);
Rows joined(std::initializer_list<Rows> parts);

// The name of a parameterised test: its case's `name`.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& tested) {
  return tested.param.name;
}

class DosTest : public ::testing::Test {
 protected:
  DosTest();
  void SetUp() override;

  // Runs votelist.com through the runner; the run must have ended, and the
  // runner must have found nothing wrong.
  RunResult run(const std::vector<std::string>& script, bool outputToScreen = false);

  DosboxRun box;
};

}  // namespace dos_e2e
