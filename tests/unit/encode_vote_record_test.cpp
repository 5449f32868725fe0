#include "votes/encode_vote_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using votes::VoteRecordBytes;

// Every text as long as its room, the counts at their ends of the range: the
// record decodes to what was encoded, and the bytes no field covers (after the
// years' text, up to the comment's length byte) keep what was there.
TEST(EncodeVoteRecord, FullRoomsDecodeToWhatWasEncoded) {
  votes::VoteRecord record{std::string(60, 'n'),
                           "123",
                           std::string(40, 'g'),
                           std::string(255, 'y'),
                           std::string(80, 'c'),
                           -32768,
                           32767};
  VoteRecordBytes bytes;
  bytes.fill(0x5A);
  votes::encodeVoteRecord(record, bytes);
  votes::VoteRecord decoded;
  votes::decodeVoteRecord(bytes, decoded);
  EXPECT_EQ(decoded.name, record.name);
  EXPECT_EQ(decoded.age, record.age);
  EXPECT_EQ(decoded.groupAffiliation, record.groupAffiliation);
  EXPECT_EQ(decoded.yearsBbsing, record.yearsBbsing);
  EXPECT_EQ(decoded.generalComment, record.generalComment);
  EXPECT_EQ(decoded.yesVotes, -32768);
  EXPECT_EQ(decoded.noVotes, 32767);
  for (std::size_t at = 362; at < votes::kGeneralCommentField.offset; ++at) {
    ASSERT_EQ(bytes[at], 0x5A) << "offset " << at;
  }
}

// A text longer than its room is cut to it: nothing of it lands in the
// fields that follow.
TEST(EncodeVoteRecord, TextsLongerThanTheirRoomAreCut) {
  votes::VoteRecord record{std::string(70, 'n'), "12345", "", "", "", 0, 0};
  VoteRecordBytes bytes{};
  votes::encodeVoteRecord(record, bytes);
  EXPECT_EQ(bytes[votes::kNameField.offset], 60);
  EXPECT_EQ(bytes[votes::kAgeField.offset], 3);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'n'), 60);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '4'), 0);
}

// The counts are little-endian whatever the host's own order is.
TEST(EncodeVoteRecord, CountsAreWrittenLittleEndian) {
  VoteRecordBytes bytes{};
  votes::encodeInt16(bytes, votes::kYesVotesOffset, -1);
  votes::encodeInt16(bytes, votes::kNoVotesOffset, 0x1234);
  EXPECT_EQ(bytes[476], 0xFF);
  EXPECT_EQ(bytes[477], 0xFF);
  EXPECT_EQ(bytes[478], 0x34);
  EXPECT_EQ(bytes[479], 0x12);
}

}  // namespace
