// Writes a vote file of records made with votes::encodeVoteRecord: the
// sample maker's file, and the files the tests and the benchmarks list.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "votes/encode_vote_record.h"

namespace tools {

// Creates or replaces the file at `path` with `records`, then `tailBytes`
// more bytes of 0xEE: the start of a record that was never finished.
// Returns 0 or the errno of the failed call.
int writeVoteFile(const std::string& path, std::span<const votes::VoteRecordBytes> records,
                  std::size_t tailBytes = 0);

}  // namespace tools
