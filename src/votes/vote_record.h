// One record of the vote file, NUVVOTES.DAT.
//
// The file is a plain sequence of 480-byte records, no header or trailer.
// Each text is a counted string: a length byte, then the text. A length byte
// larger than its room runs on into the following fields, and those bytes
// belong to the text. Texts are raw bytes of code page 437. The counts are
// signed 16-bit numbers, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "votes/counted_string.h"

namespace votes {

inline constexpr std::size_t kVoteRecordSize = 480;

// Where a text's length byte stands in the record, and the room the board
// gives its text.
struct TextField {
  std::size_t offset;
  std::size_t room;
};

inline constexpr TextField kNameField{0, 60};
inline constexpr TextField kAgeField{61, 3};
inline constexpr TextField kGroupAffiliationField{65, 40};
// The years text has no room of its own: its length byte may say anything up
// to 255, and the rest of its 289 bytes (offsets 106 to 394) is the board's own.
inline constexpr TextField kYearsBbsingField{106, 255};
inline constexpr TextField kGeneralCommentField{395, 80};
inline constexpr std::size_t kYesVotesOffset = 476;
inline constexpr std::size_t kNoVotesOffset = 478;

struct VoteRecord {
  CountedString name;
  CountedString age;
  CountedString groupAffiliation;
  CountedString yearsBbsing;
  CountedString generalComment;
  std::int16_t yesVotes = 0;
  std::int16_t noVotes = 0;
};

// Decodes one record into `record`.
void decodeVoteRecord(std::span<const std::uint8_t, kVoteRecordSize> bytes, VoteRecord& record);

}  // namespace votes
