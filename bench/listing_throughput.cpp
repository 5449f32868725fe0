// How fast the listing reaches a terminal, how quickly it answers a key,
// what it costs in CPU, system calls and memory, and what it costs while it
// waits.
//
//   listing_throughput VOTELIST FLOOR_RESPONDER [--pairs N] [--pauses N] [--slow-drain]
//                      [--against OTHER_VOTELIST]
//
// --against times another build of votelist in the same pairs, to weigh a
// change to the program against the noise of the machine.
//
// Every program runs on a fresh 80x25 pty. On the master side the drain does
// nothing but read(2) into one buffer on threads of its own, counting and
// hashing the bytes; keys come from another thread. votelist's output is
// captured once, in a run of its own, and cat then writes exactly those bytes
// through the same kind of pty into the same drain: cat of the same bytes is
// the floor of the listing. Runs alternate in pairs so that a noisy machine
// slows both sides of a pair alike.
//
// --slow-drain makes the timed pairs read 4 KiB at a time with a sleep after
// each read: then the drain is the limit, cat slows as much as votelist, and
// the ratio says nothing about the program. The normal drain is shown not to
// be the limit by timing cat through smaller, larger and doubled readers.
//
// The figures are printed, never judged: the exit status is non-zero only
// when a run could not be made or went wrong (bad exit status, lost keys,
// bytes changed on the way through the pty).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/dos_writer.h"
#include "drained_pty.h"
#include "record_builder.h"
#include "votes/render_vote_record.h"
#include "votes/vote_record.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::DrainedPty;
using bench::DrainOptions;
using bench::RunResult;
using std::chrono::milliseconds;

constexpr std::size_t kManyRecords = 32767;
constexpr std::size_t kMillionRecords = 1000000;
// A run that has not closed its terminal by then counts as hung.
constexpr milliseconds kRunLimit{60000};
// Output still this long, with no key left to take, means the program waits at a pause.
constexpr milliseconds kQuietAtPause{300};
constexpr milliseconds kIdleWait{2000};
// How long keys are typed into the million-record listing before the break key.
constexpr milliseconds kMillionTyping{1000};
// The pause before each key of the latency runs, so that the program is asleep
// at its pause as it would be for a person.
constexpr std::chrono::microseconds kBeforeKey{1000};

const DrainOptions kNormalDrain{};
const DrainOptions kSlowDrain{4096, 1, std::chrono::microseconds{100}, nullptr};

// ---------------------------------------------------------------- the vote file

// Texts drawn from words with code page 437 bytes in them: accented letters,
// box drawing, shades, Greek and symbols, so the glyph encoder meets one-,
// two- and three-byte glyphs.
// clang-format off
const std::vector<std::string_view> kWords = {
    "the", "board", "sysop", "caller", "modem", "echo", "mail", "files", "door", "games",
    "M\x81ller", "Jos\x82", "Garc\xA1" "a", "Fran\x87" "ois", "na\x8Bve", "\x84rger", "S\x94ren",
    "\xC9\xCD\xCD\xBB", "\xC8\xCD\xCD\xBC", "\xB0\xB1\xB2\xDB", "\xC4\xC4\xC5\xC4\xC4", "\xB3",
    "\xE0\xE1\xE2", "\x9B" "5", "\x9C" "3", "\xF8" "C", "\xAB", "\xAC", "\xAE\xAF", "\xFB", "2400",
    "baud", "ANSI", "ratio", "upload", "night", "since", "years", "helpful", "new", "elite",
};
// clang-format on

class TextMaker {
 public:
  explicit TextMaker(std::uint32_t seed) : random_(seed) {}

  // A text of about `length` bytes (at most `length`), words separated by spaces.
  std::string text(std::size_t length) {
    std::string out;
    while (out.size() < length) {
      if (!out.empty()) out.push_back(' ');
      out.append(kWords[pick(kWords.size())]);
    }
    out.resize(length);
    return out;
  }
  // A length between `low` and `high`, inclusive.
  std::size_t length(std::size_t low, std::size_t high) { return low + pick(high - low + 1); }
  std::int16_t count() { return static_cast<std::int16_t>(static_cast<int>(pick(65536)) - 32768); }

 private:
  std::size_t pick(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }
  std::mt19937 random_;
};

std::vector<test_support::RecordBytes> variedRecords(std::size_t count) {
  TextMaker maker(20240601u);
  std::vector<test_support::RecordBytes> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    test_support::CandidateFields fields;
    fields.name = maker.text(maker.length(3, 60));
    fields.age = std::to_string(10 + i % 90);
    fields.groupAffiliation = maker.text(maker.length(0, 40));
    // Up to the whole room, so that some labelled lines wrap over three rows.
    fields.yearsBbsing = maker.text(maker.length(1, 255));
    fields.generalComment = maker.text(maker.length(0, 80));
    fields.yesVotes = maker.count();
    fields.noVotes = maker.count();
    records.push_back(test_support::buildRecord(fields));
  }
  return records;
}

bool writeVoteFileIn(const fs::path& dir, const std::vector<test_support::RecordBytes>& records) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", dir.c_str(), error.message().c_str());
    return false;
  }
  fs::path file = dir / "NUVVOTES.DAT";
  if (int failed = test_support::writeVoteFile(file, records); failed != 0) {
    std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), std::strerror(failed));
    return false;
  }
  return true;
}

// A file of `count` records that are all zero bytes, without the disk space.
bool writeSparseVoteFileIn(const fs::path& dir, std::size_t count) {
  std::error_code error;
  fs::create_directories(dir, error);
  fs::path file = dir / "NUVVOTES.DAT";
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool made =
      !error && fd >= 0 && ::ftruncate(fd, static_cast<off_t>(count * votes::kVoteRecordSize)) == 0;
  int failed = errno;
  if (fd >= 0) ::close(fd);
  if (!made) std::fprintf(stderr, "cannot make %s: %s\n", file.c_str(), std::strerror(failed));
  return made;
}

// The terminal bytes of each record's block, as the console writes them on
// an 80-column screen: they cut votelist's recorded output into blocks.
std::vector<std::string> renderedBlocks(const std::vector<test_support::RecordBytes>& records) {
  console::DosWriter writer(bench::kPtyColumns);
  votes::VoteRecord record;
  votes::VoteLines lines;
  std::vector<std::string> blocks;
  blocks.reserve(records.size());
  for (const test_support::RecordBytes& bytes : records) {
    votes::decodeVoteRecord(bytes, record);
    votes::renderVoteRecord(record, lines);
    std::string block(votes::kVoteBlockLines * console::DosWriter::mostBytesFor(255), '\0');
    char* end = block.data();
    for (const votes::CountedString& line : lines) end = writer.writeLine(line.view(), end);
    block.resize(static_cast<std::size_t>(end - block.data()));
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// ---------------------------------------------------------------- figures

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// A field of /proc/PID/status in KiB, or -1.
long statusKiB(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::strtol(line.c_str() + field.size(), nullptr, 10);
  }
  return -1;
}

// utime + stime of `pid` in clock ticks, or -1.
long long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces and parentheses; the fields follow the last ')'.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = -1;
  long long stime = -1;
  // After the name: state is field 3, utime 14, stime 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::atoll(field.c_str());
    if (number == 15) stime = std::atoll(field.c_str());
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

bool fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "listing_throughput: %s: %s\n", what.c_str(), why.c_str());
  return false;
}

// ---------------------------------------------------------------- runs

struct Setup {
  std::string votelist;
  std::string responder;
  std::string against;      // another votelist, timed in the same pairs
  fs::path oneRecord;       // directory holding a one-record NUVVOTES.DAT
  fs::path allRecords;      // the 32,767-record one
  fs::path millionRecords;  // the sparse 1,000,000-record one
  fs::path recorded;        // votelist's output, for cat and the floor responder
  fs::path blockSizes;      // how the recorded output falls into blocks
  std::vector<test_support::RecordBytes> records;  // those of allRecords
  std::string recordedBytes;
  std::uint64_t recordedHash = 0;
  int pairs = 21;
  int drainRounds = 7;
  int pauses = 300;
  bool slowDrain = false;
};

// Runs `argv` to its end with `keys` typed ahead; the run must end with
// status `wantStatus` and its terminal must have taken every key.
bool runToEnd(const std::vector<std::string>& argv, const fs::path& dir, bool rawSlave,
              std::size_t keys, const DrainOptions& drain, RunResult& result) {
  DrainedPty session;
  std::string what = argv[0] + " in " + dir.filename().string();
  if (std::string error; !session.start(argv, dir, rawSlave, drain, error)) {
    return fail(what, error);
  }
  if (keys > 0) session.typeKeys(keys);
  std::string failure;
  if (!session.finish(result, failure, kRunLimit)) return fail(what, failure);
  if (!WIFEXITED(result.waitStatus) || WEXITSTATUS(result.waitStatus) != 0) {
    return fail(what, "ended with " + describeStatus(result.waitStatus));
  }
  if (session.keysTyped() != keys) {
    return fail(what, std::to_string(keys - session.keysTyped()) + " keys never taken");
  }
  return true;
}

bool listAll(const Setup& setup, const DrainOptions& drain, RunResult& result) {
  return runToEnd({setup.votelist}, setup.allRecords, false, kManyRecords, drain, result);
}

// The same listing by another build of votelist, for --against.
bool listAllByOther(const Setup& setup, const DrainOptions& drain, RunResult& result) {
  if (!runToEnd({setup.against}, setup.allRecords, false, kManyRecords, drain, result)) {
    return false;
  }
  if (result.hash != setup.recordedHash) return fail(setup.against, "wrote other bytes");
  return true;
}

bool catRecorded(const Setup& setup, const DrainOptions& drain, RunResult& result) {
  if (!runToEnd({"cat", setup.recorded.string()}, setup.allRecords, true, 0, drain, result)) {
    return false;
  }
  bool sameBytes = result.bytes == setup.recordedBytes.size() &&
                   (drain.readers > 1 || result.hash == setup.recordedHash);
  if (!sameBytes) {
    return fail("cat of the recorded output",
                "the pty changed the bytes (" + std::to_string(result.bytes) + " out, " +
                    std::to_string(setup.recordedBytes.size()) + " in)");
  }
  return true;
}

bool writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) return fail(path.string(), "cannot write it");
  return true;
}

// One listing with every key typed ahead, every byte kept; then the checks
// that it falls into the blocks the records make.
bool capture(Setup& setup) {
  DrainOptions keeping;
  keeping.capture = &setup.recordedBytes;
  setup.recordedBytes.reserve(8 << 20);
  RunResult result;
  if (!listAll(setup, keeping, result)) return false;
  bench::StreamHash hash;
  hash.add(reinterpret_cast<const unsigned char*>(setup.recordedBytes.data()),
           setup.recordedBytes.size());
  setup.recordedHash = hash.value();

  std::vector<std::string> blocks = renderedBlocks(setup.records);
  std::size_t blockBytes = 0;
  for (const std::string& block : blocks) blockBytes += block.size();
  const std::string& out = setup.recordedBytes;
  if (blockBytes > out.size()) return fail("the recorded output", "shorter than its blocks");
  std::size_t offset = out.size() - blockBytes;
  std::string sizes = std::to_string(offset + blocks[0].size()) + "\n";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (out.compare(offset, blocks[i].size(), blocks[i]) != 0) {
      return fail("the recorded output", "block " + std::to_string(i + 1) + " differs");
    }
    offset += blocks[i].size();
    if (i > 0) sizes += std::to_string(blocks[i].size()) + "\n";
  }
  return writeFile(setup.recorded, out) && writeFile(setup.blockSizes, sizes);
}

// ---------------------------------------------------------------- the measurements

// cat, and votelist, through drains smaller, larger and doubled: when the
// drain is not the limit, cat's time does not shrink with a bigger one.
bool measureDrains(const Setup& setup) {
  std::vector<DrainOptions> drains(5);
  drains[0].readBytes = 16 * 1024;
  drains[2].readBytes = 256 * 1024;
  drains[3].readers = 2;
  drains[4] = kSlowDrain;
  std::vector<std::vector<double>> catSeconds(drains.size());
  std::vector<std::vector<double>> listSeconds(drains.size());
  std::vector<std::vector<double>> catReads(drains.size());
  for (int round = 0; round < setup.drainRounds; ++round) {
    for (std::size_t d = 0; d < drains.size(); ++d) {
      RunResult copied;
      RunResult listed;
      if (!catRecorded(setup, drains[d], copied) || !listAll(setup, drains[d], listed)) {
        return false;
      }
      catSeconds[d].push_back(copied.seconds);
      listSeconds[d].push_back(listed.seconds);
      catReads[d].push_back(static_cast<double>(copied.bytes) / static_cast<double>(copied.reads));
    }
  }
  std::printf("\nthe drain: cat and votelist through other readers (median of %d rounds)\n",
              setup.drainRounds);
  std::printf("  %-40s %9s %11s %7s %14s\n", "drain", "cat s", "votelist s", "ratio",
              "cat bytes/read");
  for (std::size_t d = 0; d < drains.size(); ++d) {
    double cat = median(catSeconds[d]);
    double listed = median(listSeconds[d]);
    std::printf("  %-40s %9.4f %11.4f %7.2f %14.0f\n", drains[d].describe().c_str(), cat, listed,
                listed / cat, median(catReads[d]));
  }
  return true;
}

struct PairFigures {
  std::vector<double> listSeconds, catSeconds, ratios;
  std::vector<double> listUser, listSystem, catUser, catSystem;
  std::vector<double> againstRatios, otherToCat;  // with --against
  RunResult lastListed, lastCopied;
};

void printCosts(const char* who, double user, double system, const RunResult& run) {
  double perRecord = 1e6 / static_cast<double>(kManyRecords);
  const bench::IoCounts& io = run.io;
  double records = static_cast<double>(kManyRecords);
  std::printf(
      "  %-9s user %6.2f us  system %6.2f us  writes %6.3f  reads %6.3f  bytes/write %8.0f\n", who,
      user * perRecord, system * perRecord, static_cast<double>(io.syscw) / records,
      static_cast<double>(io.syscr) / records,
      io.syscw > 0 ? static_cast<double>(io.wchar) / static_cast<double>(io.syscw) : 0.0);
}

bool measurePairs(const Setup& setup) {
  const DrainOptions& drain = setup.slowDrain ? kSlowDrain : kNormalDrain;
  std::printf("\nlisting 32,767 records, every key typed ahead, against cat of the same bytes\n");
  std::printf("  drain: %s%s\n", drain.describe().c_str(),
              setup.slowDrain ? "  (--slow-drain: this measures the drain)" : "");
  std::printf("  %-5s %11s %9s %7s %18s %18s\n", "pair", "votelist s", "cat s", "ratio",
              "votelist user/sys", "cat user/sys");
  PairFigures figures;
  bool sameEveryRun = true;
  for (int pair = 1; pair <= setup.pairs; ++pair) {
    RunResult listed;
    RunResult copied;
    RunResult other;
    bool timingOther = !setup.against.empty();
    // Who goes first changes from pair to pair.
    bool ok = !timingOther || pair % 2 == 1 || listAllByOther(setup, drain, other);
    ok = ok && (pair % 2 == 1 ? listAll(setup, drain, listed) && catRecorded(setup, drain, copied)
                              : catRecorded(setup, drain, copied) && listAll(setup, drain, listed));
    ok = ok && (!timingOther || pair % 2 == 0 || listAllByOther(setup, drain, other));
    if (!ok) return false;
    if (timingOther) {
      figures.againstRatios.push_back(listed.seconds / other.seconds);
      figures.otherToCat.push_back(other.seconds / copied.seconds);
    }
    if (listed.hash != setup.recordedHash) sameEveryRun = false;
    figures.listSeconds.push_back(listed.seconds);
    figures.catSeconds.push_back(copied.seconds);
    figures.ratios.push_back(listed.seconds / copied.seconds);
    figures.listUser.push_back(seconds(listed.usage.ru_utime));
    figures.listSystem.push_back(seconds(listed.usage.ru_stime));
    figures.catUser.push_back(seconds(copied.usage.ru_utime));
    figures.catSystem.push_back(seconds(copied.usage.ru_stime));
    std::printf("  %-5d %11.4f %9.4f %7.3f %8.3f /%7.3f %8.3f /%7.3f\n", pair, listed.seconds,
                copied.seconds, figures.ratios.back(), figures.listUser.back(),
                figures.listSystem.back(), figures.catUser.back(), figures.catSystem.back());
    figures.lastListed = listed;
    figures.lastCopied = copied;
  }
  auto [low, high] = std::minmax_element(figures.ratios.begin(), figures.ratios.end());
  double mb = static_cast<double>(setup.recordedBytes.size()) / 1e6;
  std::printf("  %-5s %11.4f %9.4f %7.3f %8.3f /%7.3f %8.3f /%7.3f\n", "median",
              median(figures.listSeconds), median(figures.catSeconds), median(figures.ratios),
              median(figures.listUser), median(figures.listSystem), median(figures.catUser),
              median(figures.catSystem));
  std::printf("  ratio votelist/cat: median %.3f of %d pairs, spread %.3f .. %.3f\n",
              median(figures.ratios), setup.pairs, *low, *high);
  std::printf("  output per run %zu bytes (%.1f MB): votelist %.0f MB/s, cat %.0f MB/s\n",
              setup.recordedBytes.size(), mb, mb / median(figures.listSeconds),
              mb / median(figures.catSeconds));
  std::printf("  per record (CPU: medians of the pairs; calls: /proc/PID/io of the last pair)\n");
  printCosts("votelist", median(figures.listUser), median(figures.listSystem), figures.lastListed);
  printCosts("cat", median(figures.catUser), median(figures.catSystem), figures.lastCopied);
  std::printf("  drain reads per run: votelist %llu, cat %llu\n",
              static_cast<unsigned long long>(figures.lastListed.reads),
              static_cast<unsigned long long>(figures.lastCopied.reads));
  if (!figures.againstRatios.empty()) {
    auto [fewest, most] =
        std::minmax_element(figures.againstRatios.begin(), figures.againstRatios.end());
    std::printf(
        "  against %s (in the same pairs): its ratio to cat %.3f; votelist/it "
        "median %.3f, spread %.3f .. %.3f\n",
        setup.against.c_str(), median(figures.otherToCat), median(figures.againstRatios), *fewest,
        *most);
  }
  if (!sameEveryRun) std::printf("  note: votelist's output was not the same in every run\n");
  return true;
}

// strace -c's table: the calls of each system call, most first, and the total.
std::vector<std::pair<std::string, long long>> straceCounts(const fs::path& table) {
  std::vector<std::pair<std::string, long long>> counts;
  std::ifstream file(table);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    // "% time  seconds  usecs/call  calls  [errors]  syscall", and the same for the total.
    if (words.size() < 5 || !std::isdigit(static_cast<unsigned char>(words[0][0]))) continue;
    counts.emplace_back(words.back(), std::atoll(words[3].c_str()));
  }
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return counts;
}

bool measureSystemCalls(const Setup& setup, const fs::path& temp) {
  if (::access("/usr/bin/strace", X_OK) != 0) {
    std::printf("\nsystem calls: strace is not installed\n");
    return true;
  }
  std::printf("\nsystem calls per record (strace -f -c, one run each; strace slows the run)\n");
  struct Traced {
    const char* who;
    std::vector<std::string> argv;
    bool rawSlave;
    std::size_t keys;
  };
  fs::path table = temp / "strace.txt";
  // clang-format off
  std::vector<Traced> runs = {
      {"votelist", {setup.votelist}, false, kManyRecords},
      {"cat", {"cat", setup.recorded.string()}, true, 0},
  };
  // clang-format on
  for (const Traced& traced : runs) {
    std::vector<std::string> argv = {"strace", "-f", "-c", "-o", table.string()};
    argv.insert(argv.end(), traced.argv.begin(), traced.argv.end());
    RunResult result;
    if (!runToEnd(argv, setup.allRecords, traced.rawSlave, traced.keys, kNormalDrain, result)) {
      return false;
    }
    std::string line;
    for (const auto& [call, calls] : straceCounts(table)) {
      char item[64];
      std::snprintf(item, sizeof item, " %s %.3f", call.c_str(),
                    static_cast<double>(calls) / static_cast<double>(kManyRecords));
      if (line.size() < 90) line += item;
    }
    std::printf("  %-9s%s\n", traced.who, line.c_str());
  }
  return true;
}

// Single-threaded on purpose: the key goes in and the block comes out on the
// same thread, with nothing between.
bool latencyRun(const std::vector<std::string>& argv, const Setup& setup,
                const std::vector<std::size_t>& sizes, int pauses, std::vector<double>& out) {
  std::string what = "latency run of " + argv[0];
  int master = -1;
  std::string error;
  pid_t pid = bench::startOnPty(argv, setup.allRecords.string(), false, master, error);
  if (pid < 0) return fail(what, error);
  std::vector<char> buffer(65536);
  std::size_t seen = 0;
  bool ok = true;
  auto readUpTo = [&](std::size_t total) {
    while (seen < total) {
      pollfd readable{master, POLLIN, 0};
      if (::poll(&readable, 1, 10000) != 1) return false;
      ssize_t got = ::read(master, buffer.data(), buffer.size());
      if (got <= 0) return false;
      seen += static_cast<std::size_t>(got);
    }
    return seen == total;
  };
  std::size_t expected = sizes[0];
  ok = readUpTo(expected);
  for (int pause = 1; ok && pause <= pauses; ++pause) {
    expected += sizes[static_cast<std::size_t>(pause)];
    std::this_thread::sleep_for(kBeforeKey);
    Clock::time_point typed = Clock::now();
    ok = ::write(master, "x", 1) == 1 && readUpTo(expected);
    out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - typed).count());
  }
  ::write(master, "\x03", 1);
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  ::close(master);
  if (!ok) return fail(what, "the blocks did not come as recorded");
  return true;
}

bool measureLatency(const Setup& setup) {
  std::vector<std::size_t> sizes;
  std::ifstream file(setup.blockSizes);
  for (std::size_t size = 0; file >> size;) sizes.push_back(size);
  constexpr int kPausesPerRun = 100;
  std::vector<double> listed;
  std::vector<double> floor;
  std::vector<std::string> responder = {setup.responder, setup.recorded.string(),
                                        setup.blockSizes.string()};
  for (int done = 0; done < setup.pauses; done += kPausesPerRun) {
    if (!latencyRun({setup.votelist}, setup, sizes, kPausesPerRun, listed) ||
        !latencyRun(responder, setup, sizes, kPausesPerRun, floor)) {
      return false;
    }
  }
  double listedMedian = median(listed);
  double floorMedian = median(floor);
  std::printf("\nlatency at a pause: key written to the pty until the next block's last byte\n");
  std::printf("  (%zu pauses each, runs of %d alternating; 1 ms asleep before each key)\n",
              listed.size(), kPausesPerRun);
  std::printf("  %-16s %9s %9s %9s\n", "", "median us", "p10 us", "p90 us");
  std::printf("  %-16s %9.1f %9.1f %9.1f\n", "votelist", listedMedian, percentile(listed, 0.1),
              percentile(listed, 0.9));
  std::printf("  %-16s %9.1f %9.1f %9.1f\n", "floor responder", floorMedian, percentile(floor, 0.1),
              percentile(floor, 0.9));
  std::printf("  ratio of medians votelist/floor: %.3f\n", listedMedian / floorMedian);
  return true;
}

// The peak resident set (VmHWM) of votelist while it still runs: at its last
// pause for the smaller files, after a fixed time of typed keys for the
// million records. The end itself allocates nothing.
bool peakAtLastPause(const Setup& setup, const fs::path& dir, std::size_t records, long& peak) {
  DrainedPty session;
  std::string what = "votelist in " + dir.filename().string();
  if (std::string error;
      !session.start({setup.votelist}, dir.string(), false, kNormalDrain, error)) {
    return fail(what, error);
  }
  if (records > 1) session.typeKeys(records - 1);
  if (!session.waitQuiet(kQuietAtPause, kRunLimit)) return fail(what, "no last pause");
  peak = statusKiB(session.pid(), "VmHWM:");
  session.typeKeys(1);
  RunResult result;
  std::string failure;
  if (!session.finish(result, failure, kRunLimit)) return fail(what, failure);
  if (!WIFEXITED(result.waitStatus) || WEXITSTATUS(result.waitStatus) != 0) {
    return fail(what, "ended with " + describeStatus(result.waitStatus));
  }
  return true;
}

bool peakOfMillion(const Setup& setup, long& peak, std::uint64_t& listed) {
  DrainedPty session;
  std::string what = "votelist in " + setup.millionRecords.filename().string();
  if (std::string error;
      !session.start({setup.votelist}, setup.millionRecords.string(), false, kNormalDrain, error)) {
    return fail(what, error);
  }
  Clock::time_point until = Clock::now() + kMillionTyping;
  session.typeKeysUntil(until);
  std::this_thread::sleep_until(until);
  peak = statusKiB(session.pid(), "VmHWM:");
  if (peak < 0) return fail(what, "it ended before the break key");
  session.typeBreak();
  RunResult result;
  std::string failure;
  if (!session.finish(result, failure, kRunLimit)) return fail(what, failure);
  if (!WIFEXITED(result.waitStatus) || WEXITSTATUS(result.waitStatus) != 255) {
    return fail(what, "ended with " + describeStatus(result.waitStatus));
  }
  // Every record of the file is zero bytes, so every block is the same.
  std::vector<std::string> block = renderedBlocks({test_support::RecordBytes{}});
  listed = result.bytes / block[0].size();
  return true;
}

bool measureMemory(const Setup& setup) {
  long one = 0;
  long all = 0;
  long million = 0;
  std::uint64_t millionListed = 0;
  if (!peakAtLastPause(setup, setup.oneRecord, 1, one) ||
      !peakAtLastPause(setup, setup.allRecords, kManyRecords, all) ||
      !peakOfMillion(setup, million, millionListed)) {
    return false;
  }
  std::printf("\npeak RSS of votelist (VmHWM, read while it runs)\n");
  std::printf("  %12s %15s %18s %12s\n", "1 record", "32,767 records", "1,000,000 records",
              "largest gap");
  std::printf("  %8ld KiB %11ld KiB %14ld KiB %8ld KiB\n", one, all, million,
              std::max({one, all, million}) - std::min({one, all, million}));
  std::printf(
      "  (the million-record file is sparse, listed with keys typed for %.0f s: about %llu "
      "records, then the break key)\n",
      std::chrono::duration<double>(kMillionTyping).count(),
      static_cast<unsigned long long>(millionListed));
  return true;
}

bool measureIdleCpu(const Setup& setup) {
  DrainedPty session;
  if (std::string error;
      !session.start({setup.votelist}, setup.oneRecord.string(), false, kNormalDrain, error)) {
    return fail("votelist for the pause", error);
  }
  if (!session.waitQuiet(kQuietAtPause, kRunLimit)) {
    return fail("votelist for the pause", "it did not stop at the pause");
  }
  std::uint64_t blockBytes = session.bytesSoFar();
  long long before = cpuTicks(session.pid());
  std::this_thread::sleep_for(kIdleWait);
  long long after = cpuTicks(session.pid());
  std::uint64_t pauseBytes = session.bytesSoFar() - blockBytes;
  session.typeKeys(1);
  RunResult result;
  std::string failure;
  if (!session.finish(result, failure, kRunLimit)) return fail("votelist for the pause", failure);
  if (before < 0 || after < 0) return fail("votelist for the pause", "cannot read /proc/PID/stat");

  std::printf("\nvotelist waiting at a pause for %.0f s (1 record)\n",
              std::chrono::duration<double>(kIdleWait).count());
  std::printf(
      "  CPU time, user + system %lld ticks (of 1/%ld s); output during the pause %llu "
      "bytes\n",
      after - before, ::sysconf(_SC_CLK_TCK), static_cast<unsigned long long>(pauseBytes));
  return true;
}

bool parseArguments(int argc, char** argv, Setup& setup) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--pairs" && i + 1 < argc) {
      setup.pairs = std::atoi(argv[++i]);
    } else if (arg == "--pauses" && i + 1 < argc) {
      setup.pauses = std::atoi(argv[++i]);
    } else if (arg == "--against" && i + 1 < argc) {
      setup.against = fs::absolute(argv[++i]).string();
    } else if (arg == "--slow-drain") {
      setup.slowDrain = true;
    } else if (!arg.starts_with("-")) {
      paths.push_back(fs::absolute(arg).string());
    } else {
      return false;
    }
  }
  if (paths.size() != 2 || setup.pairs < 1 || setup.pauses < 1) return false;
  setup.votelist = paths[0];
  setup.responder = paths[1];
  return true;
}

bool measureAll(Setup& setup, const fs::path& temp) {
  setup.records = variedRecords(kManyRecords);
  if (!writeVoteFileIn(setup.oneRecord, {setup.records[0]}) ||
      !writeVoteFileIn(setup.allRecords, setup.records) ||
      !writeSparseVoteFileIn(setup.millionRecords, kMillionRecords)) {
    return false;
  }
  std::printf("votelist: %s\n", setup.votelist.c_str());
  return capture(setup) && measureDrains(setup) && measurePairs(setup) &&
         measureSystemCalls(setup, temp) && measureLatency(setup) && measureMemory(setup) &&
         measureIdleCpu(setup);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Setup setup;
  if (!parseArguments(argc, argv, setup)) {
    std::fprintf(stderr,
                 "usage: listing_throughput VOTELIST FLOOR_RESPONDER [--pairs N] [--pauses N] "
                 "[--slow-drain] [--against OTHER_VOTELIST]\n");
    return 2;
  }
  for (const std::string& program : {setup.votelist, setup.responder}) {
    if (::access(program.c_str(), X_OK) != 0) {
      fail(program, std::strerror(errno));
      return 1;
    }
  }
  char pattern[] = "/tmp/votelist-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    fail("mkdtemp", std::strerror(errno));
    return 1;
  }
  fs::path temp = pattern;
  setup.oneRecord = temp / "one";
  setup.allRecords = temp / "all";
  setup.millionRecords = temp / "million";
  setup.recorded = temp / "votelist-output.bin";
  setup.blockSizes = temp / "block-sizes.txt";
  bool ok = measureAll(setup, temp);
  std::error_code ignored;
  fs::remove_all(temp, ignored);
  return ok ? 0 : 1;
}
