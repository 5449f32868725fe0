#include "votes/encode_vote_record.h"

#include <algorithm>

namespace votes {
namespace {

void encodeInRoom(std::span<std::uint8_t, kVoteRecordSize> bytes, TextField field,
                  const CountedString& text) {
  std::string_view kept = text.view().substr(0, field.room);
  encodeCountedString(bytes, field.offset, static_cast<std::uint8_t>(kept.size()), kept);
}

}  // namespace

void encodeVoteRecord(const VoteRecord& record, std::span<std::uint8_t, kVoteRecordSize> bytes) {
  encodeInRoom(bytes, kNameField, record.name);
  encodeInRoom(bytes, kAgeField, record.age);
  encodeInRoom(bytes, kGroupAffiliationField, record.groupAffiliation);
  encodeInRoom(bytes, kYearsBbsingField, record.yearsBbsing);
  encodeInRoom(bytes, kGeneralCommentField, record.generalComment);
  encodeInt16(bytes, kYesVotesOffset, record.yesVotes);
  encodeInt16(bytes, kNoVotesOffset, record.noVotes);
}

void encodeCountedString(std::span<std::uint8_t, kVoteRecordSize> bytes, std::size_t offset,
                         std::uint8_t lengthByte, std::string_view text) {
  bytes[offset] = lengthByte;
  std::size_t count = std::min(text.size(), bytes.size() - offset - 1);
  std::copy_n(text.begin(), count, bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

void encodeInt16(std::span<std::uint8_t, kVoteRecordSize> bytes, std::size_t offset,
                 std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFFu);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

}  // namespace votes
