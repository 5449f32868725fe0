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

// The label and as much of the text as fits in kMaxLabelledLine.
void labelled(CountedString& line, std::string_view label, const CountedString& text) {
  line.assign(label);
  line.append(text.view());
}

// Both counts' labels are this long: the label is copied as a fixed block.
constexpr std::size_t kCountLabelSize = 7;
static_assert(kYesLabel.size() == kCountLabelSize && kNoLabel.size() == kCountLabelSize);

// The label and the vote count in signed decimal of the smallest width, made
// in place and kept in one copy.
void voteCount(CountedString& line, std::string_view label, std::int16_t votes) {
  char text[kCountLabelSize + 6];  // the label, a sign and five digits
  std::copy_n(label.data(), kCountLabelSize, text);
  char* end = std::to_chars(text + kCountLabelSize, text + sizeof text, votes).ptr;
  line.assign({text, static_cast<std::size_t>(end - text)});
}

}  // namespace

void renderVoteRecord(const VoteRecord& record, VoteLines& lines) {
  labelled(lines[0], kNameLabel, record.name);
  labelled(lines[1], kAgeLabel, record.age);
  labelled(lines[2], kGroupAffiliationLabel, record.groupAffiliation);
  labelled(lines[3], kYearsBbsingLabel, record.yearsBbsing);
  lines[4].clear();
  voteCount(lines[5], kYesLabel, record.yesVotes);
  voteCount(lines[6], kNoLabel, record.noVotes);
  lines[7].clear();
  lines[8].assign(kCommentLabel);
  lines[9].assign(record.generalComment.view());
}

}  // namespace votes
