#include "votes/vote_record.h"

#include <gtest/gtest.h>

#include "record_builder.h"

namespace {

using test_support::RecordBytes;

votes::VoteRecord decode(const RecordBytes& bytes) {
  votes::VoteRecord record;
  votes::decodeVoteRecord(bytes, record);
  return record;
}

TEST(DecodeVoteRecord, WellFormedRecordGivesEachField) {
  RecordBytes bytes = test_support::buildRecord(
      {"Brinkwhistle", "19", "Lantern Street Modem Club", "Since 1989", "Always uploads.", 42, -3},
      0xAA);
  votes::VoteRecord record = decode(bytes);
  EXPECT_EQ(record.name, "Brinkwhistle");
  EXPECT_EQ(record.age, "19");
  EXPECT_EQ(record.groupAffiliation, "Lantern Street Modem Club");
  EXPECT_EQ(record.yearsBbsing, "Since 1989");
  EXPECT_EQ(record.generalComment, "Always uploads.");
  EXPECT_EQ(record.yesVotes, 42);
  EXPECT_EQ(record.noVotes, -3);
}

TEST(DecodeVoteRecord, CountsAreSignedLittleEndian) {
  struct Case {
    std::uint8_t low, high;
    std::int16_t value;
  };
  for (Case c : {Case{0xFF, 0xFF, -1}, Case{0x00, 0x80, -32768}, Case{0xFF, 0x7F, 32767},
                 Case{0x34, 0x12, 0x1234}, Case{0, 0, 0}}) {
    RecordBytes bytes{};
    bytes[test_support::kYesOffset] = c.low;
    bytes[test_support::kYesOffset + 1] = c.high;
    bytes[test_support::kNoOffset] = c.low;
    bytes[test_support::kNoOffset + 1] = c.high;
    votes::VoteRecord record = decode(bytes);
    EXPECT_EQ(record.yesVotes, c.value);
    EXPECT_EQ(record.noVotes, c.value);
  }
}

TEST(DecodeVoteRecord, TextsKeepEveryByteAndIgnoreLeftoversAfterTheLength) {
  RecordBytes bytes{};
  bytes.fill(0x41);  // leftovers of longer, earlier texts
  std::string raw("\x00\x1b[2J\x07\xFF\xC9\x0D\x0A", 10);
  votes::encodeCountedString(bytes, test_support::kNameOffset,
                             static_cast<std::uint8_t>(raw.size()), raw);
  votes::encodeCountedString(bytes, test_support::kAgeOffset, 0, "");
  votes::VoteRecord record = decode(bytes);
  EXPECT_EQ(record.name, raw);
  EXPECT_EQ(record.age, "");
}

TEST(DecodeVoteRecord, OverlongLengthRunsIntoTheFollowingFields) {
  RecordBytes bytes =
      test_support::buildRecord({"", "19", "Lantern Street Modem Club", "", "", 0, 0});
  bytes[test_support::kNameOffset] = 70;
  votes::VoteRecord record = decode(bytes);
  ASSERT_EQ(record.name.size(), 70u);
  // Offsets 1-70: the name's room, the age's length byte and room, the group's
  // length byte and the first five bytes of its text.
  EXPECT_EQ(record.name.view().substr(60, 4), std::string("\x02"
                                                          "19\x00",
                                                          4));
  EXPECT_EQ(record.name.view().substr(64), std::string("\x19") + "Lante");
  EXPECT_EQ(record.age, "19");
}

TEST(DecodeVoteRecord, EveryLengthByteStaysInsideTheRecord) {
  struct Field {
    std::size_t offset;
    votes::CountedString votes::VoteRecord::*text;
  };
  const Field fields[] = {{test_support::kNameOffset, &votes::VoteRecord::name},
                          {test_support::kAgeOffset, &votes::VoteRecord::age},
                          {test_support::kGroupOffset, &votes::VoteRecord::groupAffiliation},
                          {test_support::kYearsOffset, &votes::VoteRecord::yearsBbsing},
                          {test_support::kCommentOffset, &votes::VoteRecord::generalComment}};
  for (const Field& field : fields) {
    for (int length = 0; length <= 255; ++length) {
      RecordBytes bytes{};
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
      bytes[field.offset] = static_cast<std::uint8_t>(length);
      votes::VoteRecord record = decode(bytes);
      std::string_view text = (record.*field.text).view();
      std::size_t inside = votes::kVoteRecordSize - field.offset - 1;
      ASSERT_EQ(text.size(), std::min<std::size_t>(static_cast<std::size_t>(length), inside))
          << "offset " << field.offset << " length " << length;
      for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_EQ(static_cast<std::uint8_t>(text[i]), bytes[field.offset + 1 + i]);
      }
    }
  }
}

TEST(DecodeVoteRecord, CommentLongerThanTheRecordShowsOnlyTheRecordsBytes) {
  RecordBytes bytes = test_support::buildRecord({"", "", "", "", "", 0x4241, 0x4443});
  bytes[test_support::kCommentOffset] = 255;
  votes::VoteRecord record = decode(bytes);
  // 80 bytes of room plus the four bytes of the two counts, nothing after.
  ASSERT_EQ(record.generalComment.size(), 84u);
  EXPECT_EQ(record.generalComment.view().substr(80), "ABCD");
}

}  // namespace
