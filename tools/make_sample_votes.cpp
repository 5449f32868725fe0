// Writes a sample vote file with a handful of candidates, so that votelist can
// be tried without a board. Every name and group here is invented.
//
//   make_sample_votes [PATH]      (default: NUVVOTES.DAT in the current directory)

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vote_file_writer.h"
#include "votes/encode_vote_record.h"

namespace {

std::vector<votes::VoteRecordBytes> sampleRecords() {
  // \xC9\xCD\xBB and friends are code page 437 box-drawing bytes; \x81 is u-umlaut
  // (a string break ends the hex escape before a letter that is a hex digit).
  const std::vector<votes::VoteRecord> candidates = {
      {"Brinkwhistle", "19", "Lantern Street Modem Club", "Since 1989, on three boards",
       "Runs the best file section in the area code. Always uploads.", 42, 3},
      {"Ilse Br\x81"
       "ckmoor",
       "24", "\xC9\xCD\xCD Ninth Tower Net \xCD\xCD\xBB", "5 years",
       "Sysop of a two-node board; knows the door games inside out.", 17, 11},
      {"Tamsin Gorrow", "31", "(none)", "Since the 300 baud days",
       "Helpful in the message bases, but rarely calls after midnight.", 8, 8},
      {"Sparkvole", "16", "\xB0\xB1\xB2 Gravelpond Couriers \xB2\xB1\xB0", "2",
       "New here. Asks a lot of questions about ANSI art and ratios.", 2, 25},
      {"Hesper Okonjo-Wendel", "45", "Valley Vintage Computer Circle",
       "Twelve years, co-sysop twice",
       // Exactly 80 characters: the comment fills its row, and an empty row follows.
       "Moderates the echo mail conference and answers all feedback within the same day.", 120, 1},
  };
  std::vector<votes::VoteRecordBytes> records;
  for (const votes::VoteRecord& candidate : candidates) {
    // The bytes no field uses are zero, as a board's fresh record has them.
    votes::VoteRecordBytes& record = records.emplace_back();
    votes::encodeVoteRecord(candidate, record);
  }
  return records;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: make_sample_votes [PATH]\n");
    return 2;
  }
  std::string path = argc == 2 ? argv[1] : "NUVVOTES.DAT";
  int error = tools::writeVoteFile(path, sampleRecords());
  if (error != 0) {
    std::fprintf(stderr, "make_sample_votes: %s: %s\n", path.c_str(), std::strerror(error));
    return 1;
  }
  std::printf("wrote %s\n", path.c_str());
  return 0;
}
