// Runs votelist.com in DOSBox, headless, through the tests' own runner
// (runner.cpp), and reads back what it left: the exit status the batch file
// took from ERRORLEVEL, standard output, the runner's log, and the text
// screen from video memory at every pause and at the end.
//
// Each run has a directory of its own in the build tree, which DOSBox
// mounts as C: and which is kept afterwards for a look at what happened.
// A dozen runs can go side by side; each has a timeout, since a program
// that hangs keeps DOSBox running.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record_builder.h"

namespace dos_e2e {

// The text screen as video memory held it: a character and an attribute per
// cell, and the BIOS's cursor (0040:0050).
struct Screen {
  int columns = 0;
  int rows = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  int mode = 0;
  std::string characters;  // columns * rows bytes, row by row
  std::string attributes;  // the same cells' attribute bytes

  // The characters of a row, trailing blanks dropped.
  std::string row(int index) const;
  // Every row so, from the top.
  std::vector<std::string> text() const;
  unsigned char attribute(int row, int column) const;
  // Whether every cell has this attribute.
  bool allAttributes(unsigned char attribute) const;
};

struct RunResult {
  // DOSBox ran and ended, and the batch file wrote a status; else `failure`.
  bool ran = false;
  std::string failure;
  int status = -1;
  std::string standardOutput;
  std::vector<std::string> log;  // RESULT.TXT's lines
  std::vector<Screen> pauses;    // the screen at each wait for a key, in order
  std::optional<Screen> finalScreen;

  static RunResult failed(std::string why) {
    RunResult result;
    result.failure = std::move(why);
    return result;
  }
  bool logged(std::string_view line) const;
  // The runner's own checks passed: it ran what the script said, the
  // program took 1Bh, 23h and 24h while it ran, put every vector and DOS's
  // break check back, and the script covered every wait. Else what was wrong.
  std::string runnerComplaints() const;
};

// The files of one run, in its own directory: the vote file, and the run.
class DosboxRun {
 public:
  // A fresh, empty directory for the test `name`.
  explicit DosboxRun(std::string_view name);

  std::filesystem::path voteFile() const { return directory_ / "NUVVOTES.DAT"; }
  // Writes the vote file; fails the test if it cannot.
  void writeVoteFile(const std::vector<test_support::RecordBytes>& records,
                     std::size_t tailBytes = 0) const;
  void writeVoteFile(std::string_view bytes) const;

  // A command of DOSBox's shell that the batch file runs first, before the
  // program or the runner: `VER SET 2 11` has DOS report that version.
  void runFirst(std::string command) { first_ = std::move(command); }

  // votelist.com run by the runner with this script (runner.cpp says what
  // its lines mean); "program VOTELIST.COM" is added. With standard output
  // redirected to a file, as `votelist > out.txt`, or left on the screen.
  RunResult run(const std::vector<std::string>& script, bool outputToScreen = false) const;
  // votelist.com run straight from the batch file, `votelist > out.txt`.
  RunResult runDirectly() const;

 private:
  RunResult runBatch(std::string_view command) const;

  std::filesystem::path directory_;
  std::string first_;
};

// Where the DOS build's programs are; empty when both are there, else what is missing.
std::string missingPrograms();

}  // namespace dos_e2e
