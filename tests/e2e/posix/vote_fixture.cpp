#include "vote_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "pc_glyphs.h"
#include "process_wait.h"

namespace e2e {

std::string pcGlyphs(std::string_view bytes) { return test_support::pcGlyphs(bytes); }

std::vector<std::string> blockRows(const test_support::CandidateFields& fields) {
  std::vector<std::string> rows;
  for (const std::string& line : test_support::blockLines(fields)) {
    std::string row = pcGlyphs(line);
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

std::string votelistBinary() {
  const char* override = std::getenv("VOTELIST_BINARY");
  if (override != nullptr && *override != '\0') return override;
  return VOTELIST_BINARY;
}

namespace {

std::string findWhatRunsTheProgram() {
  VoteDirectory directory;
  if (directory.write({test_support::buildRecord(test_support::numberedCandidate(1))}) != 0) {
    return "";
  }
  std::string error;
  std::unique_ptr<PtySession> session = PtySession::start(directory.listing(), error);
  if (!session || !session->waitForText(test_support::numberedCandidate(1).generalComment)) {
    return "";  // the tests that start it will say why
  }
  pid_t running = test_support::innermostOnlyChild(session->programPid());
  std::error_code failed;
  std::filesystem::path executable =
      std::filesystem::read_symlink("/proc/" + std::to_string(running) + "/exe", failed);
  if (failed) return "";
  std::filesystem::path named = std::filesystem::canonical(votelistBinary(), failed);
  return failed || executable == named ? "" : executable.string();
}

}  // namespace

const std::string& programRunsInside() {
  static const std::string executable = findWhatRunsTheProgram();
  return executable;
}

std::string cannotStartWithNoDescriptorFree() {
#ifdef VOTELIST_SANITIZED
  return "the sanitizers' runtime loops at start-up with no descriptor to open";
#else
  const std::string& inside = programRunsInside();
  if (inside.empty()) return "";
  return "the program runs inside " + inside + ", started by " + votelistBinary() +
         ": those need descriptors of their own to start it";
#endif
}

std::vector<test_support::RecordBytes> twoRecords(const std::string& firstName) {
  test_support::CandidateFields fields;
  fields.name = firstName;
  fields.age = "42";
  fields.generalComment = kFirstComment;
  test_support::RecordBytes first = test_support::buildRecord(fields);
  fields.name = "Second Candidate";
  fields.generalComment = kLastComment;
  return {first, test_support::buildRecord(fields)};
}

int VoteDirectory::write(const std::vector<test_support::RecordBytes>& records,
                         std::size_t tailBytes) const {
  return tools::writeVoteFile(voteFile(), records, tailBytes);
}

int VoteDirectory::append(const std::vector<test_support::RecordBytes>& records) const {
  int fd = ::open(voteFile().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  for (const test_support::RecordBytes& record : records) {
    if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
      error = errno != 0 ? errno : EIO;
      break;
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int VoteDirectory::truncateTo(std::size_t size) const {
  return ::truncate(voteFile().c_str(), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

LaunchOptions VoteDirectory::listing(TerminalSize size) const {
  LaunchOptions options;
  options.argv = {votelistBinary()};
  options.workingDirectory = path();
  options.size = size;
  return options;
}

}  // namespace e2e
