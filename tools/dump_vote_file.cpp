// Prints the records of NUVVOTES.DAT in the current directory as votelist
// reads them, with votelist's own reader: the number of records, then every
// field of every record on a line of its own, a text as its size and its
// bytes in hex. The schema's test (tests/schema/) holds docs/nuvvotes.ksy
// against this.
//
//   dump_vote_file
//
//   records 1
//   1 name 6 486573706572
//   1 age 0
//   ...
//   1 yes_votes 42
//   1 no_votes -3

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "votes/vote_file.h"

namespace {

void appendNumber(std::string& line, std::int64_t value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(digits, end);
}

void appendText(std::string& line, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  appendNumber(line, static_cast<std::int64_t>(text.size()));
  if (!text.empty()) line += ' ';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    line += kHex[byte >> 4];
    line += kHex[byte & 0xF];
  }
}

std::string fieldLine(std::uint64_t number, std::string_view field) {
  return std::to_string(number) + ' ' + std::string(field) + ' ';
}

void printField(std::uint64_t number, std::string_view field, std::string_view text) {
  std::string line = fieldLine(number, field);
  appendText(line, text);
  std::puts(line.c_str());
}

void printField(std::uint64_t number, std::string_view field, std::int16_t count) {
  std::string line = fieldLine(number, field);
  appendNumber(line, count);
  std::puts(line.c_str());
}

void printRecord(std::uint64_t number, const votes::VoteRecord& record) {
  printField(number, "name", record.name.view());
  printField(number, "age", record.age.view());
  printField(number, "group_affiliation", record.groupAffiliation.view());
  printField(number, "years_bbsing", record.yearsBbsing.view());
  printField(number, "general_comment", record.generalComment.view());
  printField(number, "yes_votes", record.yesVotes);
  printField(number, "no_votes", record.noVotes);
}

int fail(const char* what, int error) {
  const char* name = votes::kVoteFileName;
  if (error == votes::kShortRecord) {
    std::fprintf(stderr, "dump_vote_file: %s %s: a record cut short\n", what, name);
  } else {
#ifdef _WIN32
    // GetLastError's number, which strerror does not know.
    std::fprintf(stderr, "dump_vote_file: %s %s: error %d\n", what, name, error);
#else
    std::fprintf(stderr, "dump_vote_file: %s %s: %s\n", what, name, std::strerror(error));
#endif
  }
  return 1;
}

}  // namespace

int main(int argc, char**) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: dump_vote_file    (in the directory of %s)\n",
                 votes::kVoteFileName);
    return 2;
  }
  votes::VoteFile file;
  int opened = file.open();
  while (opened == votes::kOpenInterrupted) opened = file.open();
  if (opened != 0) return fail("cannot open", opened);

  std::uint64_t count = 0;
  if (int error = file.recordCount(count); error != 0) return fail("cannot measure", error);
  std::printf("records %llu\n", static_cast<unsigned long long>(count));

  votes::VoteRecord record;
  for (std::uint64_t number = 1; number <= count; ++number) {
    // Read as the listing does when every key is typed ahead: the records
    // still to come, in as few reads as the reader takes.
    auto following = static_cast<std::size_t>(
        std::min<std::uint64_t>(count - number, votes::kMostRecordsPerRead - 1));
    if (int error = file.readNext(record, following); error != 0) {
      return fail("cannot read", error);
    }
    printRecord(number, record);
  }
  if (int error = file.close(); error != 0) return fail("cannot close", error);

  // A dump that could not be written whole is no dump.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "dump_vote_file: cannot write the dump: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
