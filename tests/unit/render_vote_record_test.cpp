#include "votes/render_vote_record.h"

#include <gtest/gtest.h>

namespace {

votes::VoteLines render(const votes::VoteRecord& record) {
  votes::VoteLines lines;
  votes::renderVoteRecord(record, lines);
  return lines;
}

TEST(RenderVoteRecord, TenLinesWithTheLabelsInPlace) {
  votes::VoteRecord record{
      "Brinkwhistle", "19", "Lantern Street Modem Club", "Since 1989", "Always uploads.", 42, 3};
  votes::VoteLines expected = {"             Name: Brinkwhistle",
                               "              Age: 19",
                               "Group Affiliation: Lantern Street Modem Club",
                               "     Years BBSing: Since 1989",
                               "",
                               "  Yes: 42",
                               "  No:  3",
                               "",
                               "General Comment: ",
                               "Always uploads."};
  EXPECT_EQ(render(record), expected);
}

TEST(RenderVoteRecord, EmptyRecordGivesTheLabelsAlone) {
  votes::VoteLines lines = render({});
  EXPECT_EQ(lines[0], "             Name: ");
  EXPECT_EQ(lines[1], "              Age: ");
  EXPECT_EQ(lines[2], "Group Affiliation: ");
  EXPECT_EQ(lines[3], "     Years BBSing: ");
  EXPECT_EQ(lines[5], "  Yes: 0");
  EXPECT_EQ(lines[6], "  No:  0");
  EXPECT_EQ(lines[8], "General Comment: ");
  EXPECT_EQ(lines[9], "");
}

TEST(RenderVoteRecord, CountsInSmallestSignedDecimal) {
  struct Case {
    std::int16_t value;
    const char* digits;
  };
  for (Case c : {Case{-5, "-5"}, Case{32767, "32767"}, Case{-32768, "-32768"}, Case{0, "0"},
                 Case{1000, "1000"}}) {
    votes::VoteRecord record;
    record.yesVotes = c.value;
    record.noVotes = c.value;
    votes::VoteLines lines = render(record);
    EXPECT_EQ(lines[5], std::string("  Yes: ") + c.digits);
    EXPECT_EQ(lines[6], std::string("  No:  ") + c.digits);
  }
}

TEST(RenderVoteRecord, LabelledLinesAreCutAt255Characters) {
  votes::VoteRecord record;
  record.yearsBbsing = std::string(250, 'y');
  record.name = std::string(236, 'n');
  votes::VoteLines lines = render(record);
  EXPECT_EQ(lines[3], "     Years BBSing: " + std::string(236, 'y'));
  EXPECT_EQ(lines[0], "             Name: " + std::string(236, 'n'));
  record.name = std::string(237, 'n');
  EXPECT_EQ(render(record)[0].size(), 255u);
}

TEST(RenderVoteRecord, CommentIsPassedOnWholeAndUnchanged) {
  votes::VoteRecord record;
  const std::string comment = std::string("\x00\x1b\x07 trailing  ", 13) + std::string(67, 'c');
  record.generalComment = comment;
  record.groupAffiliation = "\xC9\xCD\xBB";
  votes::VoteLines lines = render(record);
  EXPECT_EQ(lines[9], comment);
  EXPECT_EQ(lines[9].size(), 80u);
  EXPECT_EQ(lines[2], "Group Affiliation: \xC9\xCD\xBB");
}

TEST(RenderVoteRecord, ReusedLinesHoldNothingOfTheRecordBefore) {
  votes::VoteLines lines;
  votes::renderVoteRecord({"A long earlier name", "99", "Group", "Years", "Comment", -1, -1},
                          lines);
  votes::renderVoteRecord({}, lines);
  EXPECT_EQ(lines, render({}));
}

}  // namespace
