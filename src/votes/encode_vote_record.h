// Writes records in the vote file's format: the inverse of decodeVoteRecord.
//
// The program itself never writes a vote file. The sample maker, the tests,
// the fuzz seeds and the benchmarks make theirs with this, so that what they
// write and what the program reads are one format, defined once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "votes/vote_record.h"

namespace votes {

using VoteRecordBytes = std::array<std::uint8_t, kVoteRecordSize>;

// Writes the fields of `record` into `bytes`: each text in its field's room
// (a text longer than the room is cut to it), the counts little-endian. The
// bytes no field uses are left as they are: the caller chooses them.
void encodeVoteRecord(const VoteRecord& record, std::span<std::uint8_t, kVoteRecordSize> bytes);

// Writes a counted string at `offset`: the length byte `lengthByte`, then the
// bytes of `text`, as far as the record reaches. The length byte is given
// apart from the text, so that records whose length bytes disagree with
// their texts, as a damaged file's do, can be made too.
void encodeCountedString(std::span<std::uint8_t, kVoteRecordSize> bytes, std::size_t offset,
                         std::uint8_t lengthByte, std::string_view text);

// Writes a signed 16-bit count at `offset`, little-endian on every host.
void encodeInt16(std::span<std::uint8_t, kVoteRecordSize> bytes, std::size_t offset,
                 std::int16_t value);

}  // namespace votes
