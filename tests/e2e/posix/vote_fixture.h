// A vote file in a directory of its own, and how to start votelist on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "record_builder.h"

namespace e2e {

inline constexpr const char* kVoteFileName = "NUVVOTES.DAT";

// The program under test: the build's votelist, or $VOTELIST_BINARY if set
// (to run the same tests on another build of it).
std::string votelistBinary();

// The executable that runs when the tests start the program under test, when
// it is not the program itself: VOTELIST_BINARY may name a wrapper that
// starts a cross build's program in an emulator (the cross build's
// votelist-emulated starts it in qemu-user). "" when the program runs as
// itself. Found once, from the kernel: /proc/PID/exe of the process that
// waits at the first pause of a one-record listing.
const std::string& programRunsInside();

// Why the program cannot be tested started with no descriptor free, or ""
// when it can: the sanitizers' runtime, and an emulator it runs inside, need
// descriptors of their own to start it.
std::string cannotStartWithNoDescriptorFree();

// What the PC's screen shows for the bytes of a text, as UTF-8: code page 437
// glyphs for every byte, the pictographs of the controls too.
std::string pcGlyphs(std::string_view bytes);

// The ten rows a record's block shows, trailing blanks trimmed, with every
// byte of its texts as its glyph (none acted on).
std::vector<std::string> blockRows(const test_support::CandidateFields& fields);

// A vote file of two candidates, `firstName` and "Second Candidate": the run
// waits after the first comment and ends after the last.
inline const std::string kFirstComment = "First comment";
inline const std::string kLastComment = "Second comment";
std::vector<test_support::RecordBytes> twoRecords(const std::string& firstName = "First Candidate");

class VoteDirectory {
 public:
  const std::string& path() const { return directory_.path(); }
  std::string voteFile() const { return directory_.file(kVoteFileName); }
  std::string file(std::string_view name) const { return directory_.file(name); }

  // Writes the vote file: the records, then `tailBytes` of a partial record.
  // Returns 0 or the errno of the failure.
  int write(const std::vector<test_support::RecordBytes>& records, std::size_t tailBytes = 0) const;
  // Adds records at the end of the vote file, as the board would.
  int append(const std::vector<test_support::RecordBytes>& records) const;
  // Cuts the vote file to `size` bytes.
  int truncateTo(std::size_t size) const;

  // votelist started with no arguments in this directory, on a pty of `size`.
  LaunchOptions listing(TerminalSize size = {}) const;

 private:
  TempDirectory directory_;
};

}  // namespace e2e
