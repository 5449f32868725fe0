// The ten lines shown for one vote record.
#pragma once

#include <array>
#include <cstddef>

#include "votes/counted_string.h"
#include "votes/vote_record.h"

namespace votes {

inline constexpr std::size_t kVoteBlockLines = 10;
// A line is at most 255 bytes: a labelled line is cut there, and the comment's
// line is its text.
using VoteLines = std::array<CountedString, kVoteBlockLines>;

// The longest line that the four labelled texts may make, label included.
inline constexpr std::size_t kMaxLabelledLine = CountedString::kMostBytes;

// Builds the block into `lines`. Lines carry no line end; texts are passed on
// byte for byte.
void renderVoteRecord(const VoteRecord& record, VoteLines& lines);

}  // namespace votes
