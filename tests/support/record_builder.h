// Builds vote file records for the tests, the fuzz seeds and the benchmarks:
// the fields of a candidate as strings of any length, the tests' numbered
// candidates, and records that hold every byte the screen draws. The bytes
// themselves are votes::encodeVoteRecord's, and files are written with
// tools::writeVoteFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vote_file_writer.h"
#include "votes/encode_vote_record.h"

namespace test_support {

using RecordBytes = votes::VoteRecordBytes;

// Offsets of the length bytes of the five counted strings, and of the counts.
inline constexpr std::size_t kNameOffset = votes::kNameField.offset;
inline constexpr std::size_t kAgeOffset = votes::kAgeField.offset;
inline constexpr std::size_t kGroupOffset = votes::kGroupAffiliationField.offset;
inline constexpr std::size_t kYearsOffset = votes::kYearsBbsingField.offset;
inline constexpr std::size_t kCommentOffset = votes::kGeneralCommentField.offset;
inline constexpr std::size_t kYesOffset = votes::kYesVotesOffset;
inline constexpr std::size_t kNoOffset = votes::kNoVotesOffset;

// The fields of one candidate, as the listing shows them.
struct CandidateFields {
  std::string name;
  std::string age;
  std::string groupAffiliation;
  std::string yearsBbsing;
  std::string generalComment;
  std::int16_t yesVotes = 0;
  std::int16_t noVotes = 0;
};

// A record with every field stored in its room (texts longer than the room are
// cut to it). Bytes that no field uses are `filler`.
RecordBytes buildRecord(const CandidateFields& fields, std::uint8_t filler = 0);

// Candidate `number` of the tests' numbered vote files: "Candidate N", age
// 20 + N, "Group N", years "N", "Comment of candidate N", 10 N yes votes and
// -N no votes.
CandidateFields numberedCandidate(int number);
// The records of candidates 1 to `count`.
std::vector<RecordBytes> numberedRecords(int count);

// The ten lines of a candidate's block as the listing writes them: the
// labelled texts cut at 255 bytes, the comment's label with its space.
std::vector<std::string> blockLines(const CandidateFields& fields);

// Records whose texts hold, in order, every byte value the PC's console
// draws (all but 7, 8, 10 and 13, which act), each text short enough for one
// 80-column row.
std::vector<CandidateFields> everyDrawnByte();

}  // namespace test_support
