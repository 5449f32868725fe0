#include "votes/vote_record.h"

namespace votes {
namespace {

std::int16_t decodeInt16(std::span<const std::uint8_t, kVoteRecordSize> bytes, std::size_t offset) {
  auto bits = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  return static_cast<std::int16_t>(bits);
}

}  // namespace

void decodeVoteRecord(std::span<const std::uint8_t, kVoteRecordSize> bytes, VoteRecord& record) {
  // The comment is the one text whose length byte can reach past the record;
  // decodeCountedString keeps it to the record's own bytes.
  decodeCountedString(bytes, kNameField.offset, record.name);
  decodeCountedString(bytes, kAgeField.offset, record.age);
  decodeCountedString(bytes, kGroupAffiliationField.offset, record.groupAffiliation);
  decodeCountedString(bytes, kYearsBbsingField.offset, record.yearsBbsing);
  decodeCountedString(bytes, kGeneralCommentField.offset, record.generalComment);
  record.yesVotes = decodeInt16(bytes, kYesVotesOffset);
  record.noVotes = decodeInt16(bytes, kNoVotesOffset);
}

}  // namespace votes
