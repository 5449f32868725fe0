#include "votes/render_vote_record.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace votes {
namespace {

// Labels of the four texts are 19 characters, so every text begins in column 20.
constexpr std::string_view kNameLabel = "             Name: ";
constexpr std::string_view kAgeLabel = "              Age: ";
constexpr std::string_view kGroupAffiliationLabel = "Group Affiliation: ";
constexpr std::string_view kYearsBbsingLabel = "     Years BBSing: ";
constexpr std::string_view kYesLabel = "  Yes: ";
constexpr std::string_view kNoLabel = "  No:  ";
constexpr std::string_view kCommentLabel = "General Comment: ";

void labelled(std::string& line, std::string_view label, std::string_view text) {
  line.assign(label);
  line.append(text.substr(0, kMaxLabelledLine - label.size()));
}

void counted(std::string& line, std::string_view label, std::int16_t value) {
  char digits[8];
  auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value);
  line.assign(label);
  line.append(digits, end);
}

}  // namespace

void renderVoteRecord(const VoteRecord& record, VoteLines& lines) {
  labelled(lines[0], kNameLabel, record.name);
  labelled(lines[1], kAgeLabel, record.age);
  labelled(lines[2], kGroupAffiliationLabel, record.groupAffiliation);
  labelled(lines[3], kYearsBbsingLabel, record.yearsBbsing);
  lines[4].clear();
  counted(lines[5], kYesLabel, record.yesVotes);
  counted(lines[6], kNoLabel, record.noVotes);
  lines[7].clear();
  lines[8].assign(kCommentLabel);
  lines[9].assign(record.generalComment);
}

}  // namespace votes
