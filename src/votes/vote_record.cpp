#include "votes/vote_record.h"

#include "votes/counted_string.h"

namespace votes {
namespace {

constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kAgeOffset = 61;
constexpr std::size_t kGroupAffiliationOffset = 65;
constexpr std::size_t kYearsBbsingOffset = 106;
constexpr std::size_t kGeneralCommentOffset = 395;
constexpr std::size_t kYesVotesOffset = 476;
constexpr std::size_t kNoVotesOffset = 478;

std::int16_t decodeInt16(std::span<const std::uint8_t, kVoteRecordSize> bytes, std::size_t offset) {
  auto bits = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  return static_cast<std::int16_t>(bits);
}

}  // namespace

void decodeVoteRecord(std::span<const std::uint8_t, kVoteRecordSize> bytes, VoteRecord& record) {
  // The comment is the one text whose length byte can reach past the record;
  // decodeCountedString keeps it to the record's own bytes.
  decodeCountedString(bytes, kNameOffset, record.name);
  decodeCountedString(bytes, kAgeOffset, record.age);
  decodeCountedString(bytes, kGroupAffiliationOffset, record.groupAffiliation);
  decodeCountedString(bytes, kYearsBbsingOffset, record.yearsBbsing);
  decodeCountedString(bytes, kGeneralCommentOffset, record.generalComment);
  record.yesVotes = decodeInt16(bytes, kYesVotesOffset);
  record.noVotes = decodeInt16(bytes, kNoVotesOffset);
}

}  // namespace votes
