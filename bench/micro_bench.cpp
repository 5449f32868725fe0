// The listing's inner steps, each on its own: decoding a record, rendering its
// ten lines, encoding the lines as terminal bytes, and decoding key presses.
// Every step reuses its output storage, as the listing does, so the figures
// are the steady state of a long listing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/pc_terminal_writer.h"
#include "record_builder.h"
#include "votes/render_vote_record.h"
#include "votes/vote_record.h"

namespace {

// A few hundred distinct records, more than fit the branch predictor's
// memory, with texts of every length and plenty of code page 437 bytes above
// 0x7F (two- and three-byte glyphs).
std::vector<test_support::RecordBytes> sampleRecords() {
  // clang-format off
  const std::vector<std::string> words = {
      "sysop", "caller", "modem", "echo", "files", "door", "M\x81ller", "Jos\x82",
      "na\x8Bve", "\xC9\xCD\xCD\xBB", "\xB0\xB1\xB2\xDB", "\xC4\xC5\xC4", "\xE0\xE1\xE2",
      "\x9B" "5", "2400", "baud", "ANSI", "since", "years", "elite"};
  // clang-format on
  std::mt19937 random(7);
  auto pick = [&](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  auto text = [&](std::size_t length) {
    std::string out;
    while (out.size() < length) out.append(words[pick(words.size())]).push_back(' ');
    out.resize(length);
    return out;
  };
  std::vector<test_support::RecordBytes> records;
  for (int i = 0; i < 512; ++i) {
    test_support::CandidateFields fields{text(3 + pick(58)),
                                         std::to_string(10 + pick(90)),
                                         text(pick(41)),
                                         text(1 + pick(255)),
                                         text(pick(81)),
                                         static_cast<std::int16_t>(pick(2000)),
                                         static_cast<std::int16_t>(pick(2000))};
    records.push_back(test_support::buildRecord(fields));
  }
  return records;
}

const std::vector<test_support::RecordBytes>& records() {
  static const std::vector<test_support::RecordBytes> all = sampleRecords();
  return all;
}

const std::vector<votes::VoteLines>& renderedBlocks() {
  static const std::vector<votes::VoteLines> all = [] {
    std::vector<votes::VoteLines> blocks(records().size());
    votes::VoteRecord record;
    for (std::size_t i = 0; i < records().size(); ++i) {
      votes::decodeVoteRecord(records()[i], record);
      votes::renderVoteRecord(record, blocks[i]);
    }
    return blocks;
  }();
  return all;
}

std::int64_t blockBytes(const votes::VoteLines& lines) {
  std::int64_t bytes = 0;
  for (const votes::CountedString& line : lines) bytes += static_cast<std::int64_t>(line.size());
  return bytes;
}

// The text bytes of each rendered block, counted outside the timed loops.
const std::vector<std::int64_t>& renderedBlockBytes() {
  static const std::vector<std::int64_t> all = [] {
    std::vector<std::int64_t> sizes;
    for (const votes::VoteLines& lines : renderedBlocks()) sizes.push_back(blockBytes(lines));
    return sizes;
  }();
  return all;
}

void BM_DecodeVoteRecord(benchmark::State& state) {
  const auto& all = records();
  votes::VoteRecord record;
  std::size_t next = 0;
  for (auto _ : state) {
    votes::decodeVoteRecord(all[next], record);
    benchmark::DoNotOptimize(record);
    next = next + 1 == all.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(votes::kVoteRecordSize));
}
BENCHMARK(BM_DecodeVoteRecord);

void BM_RenderVoteRecord(benchmark::State& state) {
  std::vector<votes::VoteRecord> decoded(records().size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    votes::decodeVoteRecord(records()[i], decoded[i]);
  }
  const std::vector<std::int64_t>& sizes = renderedBlockBytes();
  votes::VoteLines lines;
  std::size_t next = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    votes::renderVoteRecord(decoded[next], lines);
    benchmark::DoNotOptimize(lines);
    bytes += sizes[next];
    next = next + 1 == decoded.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);  // bytes of the lines made
}
BENCHMARK(BM_RenderVoteRecord);

// One whole block, ten writeLine calls, into a string reused across blocks.
void BM_PcTerminalWriterBlock(benchmark::State& state) {
  const auto& blocks = renderedBlocks();
  const std::vector<std::int64_t>& sizes = renderedBlockBytes();
  console::PcTerminalWriter writer(80);
  // Room for the largest block the writer can make.
  std::vector<char> out(votes::kVoteBlockLines * console::PcTerminalWriter::mostBytesFor(255));
  std::size_t next = 0;
  std::int64_t bytesIn = 0;
  std::int64_t bytesOut = 0;
  for (auto _ : state) {
    char* end = out.data();
    for (const votes::CountedString& line : blocks[next]) end = writer.writeLine(line.view(), end);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    bytesIn += sizes[next];
    bytesOut += end - out.data();
    next = next + 1 == blocks.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytesIn);  // text bytes encoded
  state.counters["out_per_in"] =
      bytesIn == 0 ? 0.0 : static_cast<double>(bytesOut) / static_cast<double>(bytesIn);
}
BENCHMARK(BM_PcTerminalWriterBlock);

// ---------------------------------------------------------------- keys

enum KeyMix { kPlain, kUtf8, kEscapes, kMixed };

std::vector<std::uint8_t> keyStream(KeyMix mix) {
  const std::vector<std::string> plain = {"x", "a", "Z", "7", " ", "\r", "\t", "\x7f", "\x01"};
  const std::vector<std::string> utf8 = {"\xC3\xBC",     "\xC3\xA9", "\xCE\xB1",    "\xE2\x95\x90",
                                         "\xE2\x96\x91", "\xC2\xA3", "\xE2\x82\xAC"};
  const std::vector<std::string> escapes = {
      "\x1b[A", "\x1b[B",  "\x1b[C",  "\x1b[D",   "\x1b[H",   "\x1b[F",    "\x1bOP",
      "\x1bOQ", "\x1b[5~", "\x1b[6~", "\x1b[15~", "\x1b[24~", "\x1b[1;5C", "\x1bx"};
  std::vector<const std::vector<std::string>*> groups;
  if (mix == kPlain || mix == kMixed) groups.push_back(&plain);
  if (mix == kUtf8 || mix == kMixed) groups.push_back(&utf8);
  if (mix == kEscapes || mix == kMixed) groups.push_back(&escapes);
  std::mt19937 random(11);
  std::vector<std::uint8_t> stream;
  for (int i = 0; i < 1024; ++i) {
    const auto& group = *groups[random() % groups.size()];
    const std::string& key = group[random() % group.size()];
    stream.insert(stream.end(), key.begin(), key.end());
  }
  return stream;
}

// Decodes a typed-ahead stream key by key, the way the console takes keys off
// its input buffer: with more bytes possibly to come, and settling a key only
// when the front cannot be told otherwise.
void BM_DecodeKey(benchmark::State& state, KeyMix mix) {
  const std::vector<std::uint8_t> stream = keyStream(mix);
  std::int64_t keys = 0;
  for (auto _ : state) {
    std::span<const std::uint8_t> rest(stream);
    while (!rest.empty()) {
      console::KeyDecodeResult result = console::decodeKey(rest, true);
      if (result.kind != console::KeyDecodeResult::Kind::key) {
        result = console::decodeKey(rest, false);
      }
      if (result.consumed == 0) {
        state.SkipWithError("decodeKey consumed nothing");
        return;
      }
      benchmark::DoNotOptimize(result);
      rest = rest.subspan(result.consumed);
      ++keys;
    }
  }
  state.SetItemsProcessed(keys);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK_CAPTURE(BM_DecodeKey, plain, kPlain);
BENCHMARK_CAPTURE(BM_DecodeKey, utf8, kUtf8);
BENCHMARK_CAPTURE(BM_DecodeKey, escapes, kEscapes);
BENCHMARK_CAPTURE(BM_DecodeKey, mixed, kMixed);

}  // namespace

BENCHMARK_MAIN();
