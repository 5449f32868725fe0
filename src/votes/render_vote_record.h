// The ten lines shown for one vote record.
#pragma once

#include <array>
#include <string>

#include "votes/vote_record.h"

namespace votes {

inline constexpr std::size_t kVoteBlockLines = 10;
using VoteLines = std::array<std::string, kVoteBlockLines>;

// The longest line that the four labelled texts may make, label included.
inline constexpr std::size_t kMaxLabelledLine = 255;

// Builds the block into `lines`, reusing their storage. Lines carry no line
// end; texts are passed on byte for byte.
void renderVoteRecord(const VoteRecord& record, VoteLines& lines);

}  // namespace votes
