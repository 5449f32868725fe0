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

// The ten rows of a candidate's block as video memory holds them: each byte
// of its texts as itself, none acted on, trailing blanks dropped.
Rows blockOf(const test_support::CandidateFields& fields);
// The block of numbered candidate `number`.
Rows numberedBlock(int number);

// `rows` on a screen of `height` rows: the last `height` of them where there
// are more (the rest has scrolled off the top), then empty rows up to it.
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
