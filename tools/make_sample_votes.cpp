// Writes a sample vote file with a handful of made-up candidates, so that
// votelist can be tried without a board.
//
//   make_sample_votes [PATH]      (default: NUVVOTES.DAT in the current directory)

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "record_builder.h"

namespace {

std::vector<tools::RecordBytes> sampleRecords() {
  // \xC9\xCD\xBB and friends are code page 437 box-drawing bytes; \x81 is u-umlaut.
  const std::vector<tools::CandidateFields> candidates = {
      {"Dark Avenger", "19", "Silicon Knights", "Since 1989, on three boards",
       "Runs the best file section in the area code. Always uploads.", 42, 3},
      {"Lisa M\x81ller", "24", "\xC9\xCD\xCD PhoneLink \xCD\xCD\xBB", "5 years",
       "Sysop of a two-node board; knows the door games inside out.", 17, 11},
      {"The Cheshire Cat", "31", "(none)", "Since the 300 baud days",
       "Helpful in the message bases, but rarely calls after midnight.", 8, 8},
      {"ZeroCool", "16", "\xB0\xB1\xB2 Elite Couriers \xB2\xB1\xB0", "2",
       "New here. Asks a lot of questions about ANSI art and ratios.", 2, 25},
      {"Margaret Oyelaran-Whitfield", "45", "Retro Computing Society of the Valley",
       "Twelve years, co-sysop twice",
       // Exactly 80 characters: the comment fills its row, and an empty row follows.
       "Moderates the echo mail conference and answers all feedback within the same day.",
       120, 1},
  };
  std::vector<tools::RecordBytes> records;
  for (const tools::CandidateFields& candidate : candidates) {
    records.push_back(tools::buildRecord(candidate));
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
