// The checks the end-to-end tests make of a session: what the screen shows,
// that the program waits for a key or has ended as expected, and that it
// left the terminal as it found it. Each one waits as long as it needs and,
// when it fails, says what the screen held instead.
#pragma once

#include <gtest/gtest.h>
#include <time.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pty_session.h"

namespace e2e {

using Rows = std::vector<std::string>;

// The rows one to a line, numbered, for failure messages.
std::string show(const Rows& rows);

// Starts a session for `options` in `session`, or says why it could not.
::testing::AssertionResult startSession(std::unique_ptr<PtySession>& session,
                                        const LaunchOptions& options);

// Everything written so far reads `expected`, row for row.
::testing::AssertionResult shows(PtySession& session, const Rows& expected);
// The program sits waiting for a key, as the kernel tells it (blocked in
// poll with no timeout, every typed key read), with all it wrote before on
// the screen. Fails, saying why, where /proc cannot tell.
::testing::AssertionResult waitsForKey(PtySession& session);
// Shows `expected` and waits there for a key, with nothing written past it.
::testing::AssertionResult waitsShowing(PtySession& session, const Rows& expected);
// The last row written is `lastRow`, and the program waits there for a key.
::testing::AssertionResult waitsAfterRow(PtySession& session, const std::string& lastRow);
// The program ends, and ends as `expected` says.
::testing::AssertionResult endsWith(PtySession& session, ExitStatus expected);
// The terminal has the settings it had before the program started.
::testing::AssertionResult modesRestored(const PtySession& session);
// The job-control parent saw the program stop by SIGTSTP, and the terminal's
// modes are those it was found with: what Ctrl-Z must leave.
::testing::AssertionResult stoppedWithModesRestored(PtySession& session);

// The whole of a file, or "" if it cannot be read.
std::string fileContents(const std::string& path);

// The program at `name` in /usr/bin or /bin, or "" when there is none.
std::string systemProgram(const std::string& name);

// No core files from the programs this process starts from now on (their
// soft limit is inherited): a test that makes one dump core wants the signal.
void noCoreFiles();

// A file the program must only read: its bytes and modification time when
// watched, compared with what it holds when checked.
class WatchedFile {
 public:
  // From now on the file at `path` must stay as it is now.
  ::testing::AssertionResult watch(const std::string& path);
  // Still as it was when watched; true when nothing is watched.
  ::testing::AssertionResult unchanged() const;

 private:
  std::string path_;
  std::string bytes_;
  timespec modified_{};
};

// Table cases print as their names in test logs. A test file's cases live in
// its unnamed namespace, so it brings this in there with `using e2e::PrintTo;`
// for GoogleTest to find it.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& testCase, std::ostream* out) { *out << testCase.name; }

// Names each instance of a parameterised test after its case's `name`.
inline constexpr auto caseName = [](const auto& testInfo) {
  return std::string(testInfo.param.name);
};

}  // namespace e2e
