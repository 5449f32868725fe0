// One record of the vote file, NUVVOTES.DAT.
//
// The file is a plain sequence of 480-byte records, no header or trailer:
//
//   offset  bytes  field             kind
//        0     61  name              counted string, room for 60
//       61      4  age               counted string, room for 3
//       65     41  groupAffiliation  counted string, room for 40
//      106    289  yearsBbsing       counted string; the rest is the board's own
//      395     81  generalComment    counted string, room for 80
//      476      2  yesVotes          signed 16-bit, little-endian
//      478      2  noVotes           signed 16-bit, little-endian
//
// A length byte larger than its room runs on into the following fields, and
// those bytes belong to the text. Texts are raw bytes of code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace votes {

inline constexpr std::size_t kVoteRecordSize = 480;

struct VoteRecord {
  std::string name;
  std::string age;
  std::string groupAffiliation;
  std::string yearsBbsing;
  std::string generalComment;
  std::int16_t yesVotes = 0;
  std::int16_t noVotes = 0;
};

// Decodes one record into `record`, reusing the storage of its texts.
void decodeVoteRecord(std::span<const std::uint8_t, kVoteRecordSize> bytes, VoteRecord& record);

}  // namespace votes
