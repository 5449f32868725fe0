#include "vote_fixture.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "utf8.h"

namespace e2e {
namespace {

// The PC's pictographs for 0x01-0x1F; no character set converter gives them,
// as they are controls everywhere but on the PC's screen.
constexpr char32_t kPictographs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// What the PC's screen shows for `byte`, as UTF-8. The upper half comes from
// the C library's own IBM437 table, a source apart from the program's.
std::string pcGlyph(unsigned char byte) {
  if (byte < 0x20) return test_support::utf8(kPictographs[byte]);
  if (byte == 0x7F) return test_support::utf8(0x2302);
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  static iconv_t converter = ::iconv_open("UTF-8", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "<no IBM437 converter>";
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* inAt = in;
  char* outAt = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  if (::iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
    return "<unconverted>";
  }
  return std::string(out, sizeof out - outLeft);
}

}  // namespace

std::string pcGlyphs(std::string_view bytes) {
  std::string out;
  for (char byte : bytes) out += pcGlyph(static_cast<unsigned char>(byte));
  return out;
}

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
  return test_support::writeVoteFile(voteFile(), records, tailBytes);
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
