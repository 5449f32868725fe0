#include "record_builder.h"

#include <algorithm>

namespace test_support {

RecordBytes buildRecord(const CandidateFields& fields, std::uint8_t filler) {
  RecordBytes record;
  record.fill(filler);
  votes::encodeVoteRecord({fields.name, fields.age, fields.groupAffiliation, fields.yearsBbsing,
                           fields.generalComment, fields.yesVotes, fields.noVotes},
                          record);
  return record;
}

CandidateFields numberedCandidate(int number) {
  std::string n = std::to_string(number);
  CandidateFields fields;
  fields.name = "Candidate " + n;
  fields.age = std::to_string(20 + number);
  fields.groupAffiliation = "Group " + n;
  fields.yearsBbsing = n;
  fields.generalComment = "Comment of candidate " + n;
  fields.yesVotes = static_cast<std::int16_t>(10 * number);
  fields.noVotes = static_cast<std::int16_t>(-number);
  return fields;
}

std::vector<RecordBytes> numberedRecords(int count) {
  std::vector<RecordBytes> records;
  for (int number = 1; number <= count; ++number)
    records.push_back(buildRecord(numberedCandidate(number)));
  return records;
}

std::vector<std::string> blockLines(const CandidateFields& fields) {
  auto labelled = [](std::string label, const std::string& text) {
    return (label + text).substr(0, 255);
  };
  return {labelled("             Name: ", fields.name),
          labelled("              Age: ", fields.age),
          labelled("Group Affiliation: ", fields.groupAffiliation),
          labelled("     Years BBSing: ", fields.yearsBbsing),
          "",
          "  Yes: " + std::to_string(fields.yesVotes),
          "  No:  " + std::to_string(fields.noVotes),
          "",
          "General Comment: ",
          fields.generalComment};
}

std::vector<CandidateFields> everyDrawnByte() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) {
    if (value != 7 && value != 8 && value != 10 && value != 13) bytes += static_cast<char>(value);
  }
  std::vector<CandidateFields> records;
  std::size_t next = 0;
  auto take = [&](std::size_t room) {
    std::string text = bytes.substr(std::min(next, bytes.size()), room);
    next += text.size();
    return text;
  };
  while (next < bytes.size()) {
    CandidateFields fields;
    fields.name = take(60);
    fields.age = take(3);
    fields.groupAffiliation = take(40);
    fields.yearsBbsing = take(60);
    fields.generalComment = take(79);
    records.push_back(fields);
  }
  return records;
}

}  // namespace test_support
