// Writes the seed corpora of the fuzz targets: a few records of our own and
// hostile variations of them, and the byte sequences terminals send for keys.
//
//   make_fuzz_seeds DIR    (writes DIR/vote_block_fuzzer/* and DIR/key_decoder_fuzzer/*)
//
// The committed corpora in fuzz/corpus/ are this program's output.

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "record_builder.h"

namespace {

using namespace std::string_literals;

struct Seed {
  std::string name;
  std::string bytes;
};

// A record followed by the width byte (the screen is 1 + byte % 255 wide) and,
// when `laterWidth` is set, the byte for the width it changes to mid-line.
std::string recordSeed(const test_support::RecordBytes& record, int width, int laterWidth = -100) {
  std::string bytes(record.begin(), record.end());
  bytes.push_back(static_cast<char>(width - 1));
  if (laterWidth != -100) bytes.push_back(static_cast<char>(laterWidth + 8));
  return bytes;
}

test_support::CandidateFields ordinaryCandidate() {
  return {"Night Owl", "27", "Modem Pioneers", "Since 1991", "Calls every night after ten.", 12, 4};
}

std::vector<Seed> voteBlockSeeds() {
  std::vector<Seed> seeds;
  seeds.push_back({"ordinary-80", recordSeed(test_support::buildRecord(ordinaryCandidate()), 80)});

  // Every text at its full room; the name fills a 79-column row exactly.
  test_support::CandidateFields full{std::string(60, 'N'),
                                     "999",
                                     std::string(40, 'G'),
                                     std::string(255, 'Y'),
                                     std::string(80, 'C'),
                                     32767,
                                     -32768};
  seeds.push_back({"full-rooms-79", recordSeed(test_support::buildRecord(full), 79)});

  // Code page 437 art and accented letters, and bytes that are terminal
  // controls in other character sets: ESC sequences, C1's CSI, BEL, BS, CR, LF.
  test_support::CandidateFields art{
      "Ilse Br\x81"
      "ckmoor \xC9\xCD\xBB",
      "\x01\x02\x03",
      "\x1b[2J\x1b]0;title\x07",
      "\x9b"
      "31m\x08\x08\x0d\x0a",
      "\xB0\xB1\xB2\xDB \x7f\xff\x00 end"s,
      -1,
      0};
  seeds.push_back({"controls-and-art-40", recordSeed(test_support::buildRecord(art), 40)});

  // Length bytes larger than their room, running into the next fields and,
  // for the comment, past the end of the record.
  test_support::RecordBytes runOn = test_support::buildRecord(ordinaryCandidate(), 'x');
  votes::encodeCountedString(runOn, test_support::kNameOffset, 255, "");
  votes::encodeCountedString(runOn, test_support::kAgeOffset, 200, "");
  votes::encodeCountedString(runOn, test_support::kGroupOffset, 255, "");
  votes::encodeCountedString(runOn, test_support::kYearsOffset, 255, "");
  votes::encodeCountedString(runOn, test_support::kCommentOffset, 255, "");
  seeds.push_back({"length-bytes-255-80", recordSeed(runOn, 80)});

  test_support::RecordBytes allFf;
  allFf.fill(0xFF);
  seeds.push_back({"all-ff-255-then-247", recordSeed(allFf, 255, 247)});

  test_support::RecordBytes empty{};
  seeds.push_back({"all-zero-no-width", std::string(empty.begin(), empty.end())});

  // A one-column screen, then one said to be less than one column wide.
  seeds.push_back(
      {"narrow-1-then-0", recordSeed(test_support::buildRecord(ordinaryCandidate()), 1, 0)});
  seeds.push_back({"short-input", "\x05Hello"});
  return seeds;
}

std::vector<Seed> keyDecoderSeeds() {
  return {
      {"letters", "ab Z~"},
      {"cursor-up", "\x1b[A"},
      {"ctrl-right", "\x1b[1;5C"},
      {"f5", "\x1b[15~"},
      {"f1-ss3", "\x1bOP"},
      {"f1-linux-console", "\x1b[[A"},
      {"lone-escape", "\x1b"},
      {"escape-then-cursor", "\x1b\x1b[A"},
      {"alt-x", "\x1bx"},
      {"cut-off-csi", "\x1b[1;"},
      {"huge-parameter", "\x1b[99999999999;5~"},
      {"mouse-sgr", "\x1b[<0;10;5M"},
      {"paste-brackets", "\x1b[200~hi\x1b[201~"},
      {"utf8-text",
       "Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x98\xba \xe2\x95\x94"},
      {"utf8-broken", "\xc3 \xe2\x98 \xff\xfe \xed\xa0\x80"},
      {"controls", "\r\n\t\x7f\x08\x03\x1a\x00"s},
      {"mixed", "y\x1b[Bn\x1bOQ\r"},
      {"alt-f1-ss3", "\x1b\x1bOP"},
      {"modify-other-keys", "\x1b[27;5;97~\x1b[27;2;65~"},
      {"csi-u", "\x1b[97;5u\x1b[49:33;2u\x1b[97;;65u"},
      {"kitty-events", "\x1b[57441u\x1b[97;2u\x1b[57441;2:3u\x1b[1;1:3P"},
      {"rxvt-shift-f3", "\x1b[25~\x1b[25^\x1b[3$"},
      {"alt-characters", "\x1b \x1b!\x1b\xc3\xa9\x1b\xe2\x95\x94"},
      {"keys-without-pc-codes", "\x1b[57363u\x1b[57376u\x1b[I\x1b[99~"},
  };
}

int writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return errno;
  std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  int error = written == bytes.size() ? 0 : errno;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  return error;
}

int writeCorpus(const std::string& dir, const std::vector<Seed>& seeds) {
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  for (const Seed& seed : seeds) {
    int error = writeFile(dir + "/" + seed.name, seed.bytes);
    if (error != 0) return error;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  int error = writeCorpus(dir + "/vote_block_fuzzer", voteBlockSeeds());
  if (error == 0) error = writeCorpus(dir + "/key_decoder_fuzzer", keyDecoderSeeds());
  if (error != 0) {
    std::fprintf(stderr, "make_fuzz_seeds: %s: %s\n", dir.c_str(), std::strerror(error));
    return 1;
  }
  return 0;
}
