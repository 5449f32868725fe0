// Builds vote file records byte by byte: the sample maker, the tests and the
// benchmarks use it to make vote files of their own. The program itself never
// writes a vote file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "votes/vote_record.h"

namespace test_support {

using RecordBytes = std::array<std::uint8_t, votes::kVoteRecordSize>;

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

// Writes a counted string at `offset`: the length byte `lengthByte`, then the
// bytes of `text`, as far as the record reaches. The length byte may disagree
// with the text, which is how damaged or hostile records are made.
void putCountedString(RecordBytes& record, std::size_t offset, std::uint8_t lengthByte,
                      std::string_view text);

// Stores a signed 16-bit count little-endian at `offset`.
void putCount(RecordBytes& record, std::size_t offset, std::int16_t value);

// Candidate `number` of the tests' numbered vote files: "Candidate N", age
// 20 + N, "Group N", years "N", "Comment of candidate N", 10 N yes votes and
// -N no votes.
CandidateFields numberedCandidate(int number);
// The records of candidates 1 to `count`.
std::vector<RecordBytes> numberedRecords(int count);

// Records whose texts hold, in order, every byte value the PC's console
// draws (all but 7, 8, 10 and 13, which act), each text short enough for one
// 80-column row.
std::vector<CandidateFields> everyDrawnByte();

// Writes `records` to `path`, then `tailBytes` more bytes of 0xEE (a partial record).
// Returns 0 or the errno of the failed call.
int writeVoteFile(const std::string& path, const std::vector<RecordBytes>& records,
                  std::size_t tailBytes = 0);

}  // namespace test_support
