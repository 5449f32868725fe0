#include "vote_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "pc_glyphs.h"

namespace e2e {

std::string pcGlyphs(std::string_view bytes) { return test_support::pcGlyphs(bytes); }

std::vector<std::string> blockRows(const test_support::CandidateFields& fields) {
  std::vector<std::string> rows = {"             Name: " + pcGlyphs(fields.name),
                                   "              Age: " + pcGlyphs(fields.age),
                                   "Group Affiliation: " + pcGlyphs(fields.groupAffiliation),
                                   "     Years BBSing: " + pcGlyphs(fields.yearsBbsing),
                                   "",
                                   "  Yes: " + std::to_string(fields.yesVotes),
                                   "  No:  " + std::to_string(fields.noVotes),
                                   "",
                                   "General Comment:",
                                   pcGlyphs(fields.generalComment)};
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

std::string votelistBinary() {
  const char* override = std::getenv("VOTELIST_BINARY");
  if (override != nullptr && *override != '\0') return override;
  return VOTELIST_BINARY;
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
