// How fast the listing reaches a terminal, how quickly it answers a key,
// what it costs in CPU, system calls and memory, and what it costs while it
// waits.
//
//   listing_throughput VOTELIST FLOOR_RESPONDER PLAIN_DRAIN [--pairs N] [--drain-rounds N]
//                      [--latency-runs N] [--slow-drain] [--against OTHER_VOTELIST]
//                      [--sections drain,pairs,calls,latency,memory,idle]
//   listing_throughput --vote-files DIR
//
// Every program runs on a fresh 80x25 pty. Two sets of 32,767 records are
// listed with every key typed ahead: short texts and texts that fill their
// rooms. For each, votelist's output is captured once, in an untimed run of
// its own, and checked block by block against the records; cat then writes
// exactly those bytes through the same kind of pty: cat of the same bytes is
// the floor of the listing. The pairs alternate which program goes first, so
// that a noisy machine slows both sides of a pair alike, and each ratio is the
// median of the pairs' ratios, printed with its spread.
//
// Two drains read the master side. The benchmark's own (drained_pty.h) reads
// on a thread of its own and only counts; PLAIN_DRAIN (plain_drain.c) is one C
// loop of read(2) and nothing else. The first section shows that neither is
// the limit: cat of 100 MB takes the same time through both. Timed runs look
// at no byte; a run's bytes are only counted, and must be as many as captured.
//
// --slow-drain makes the benchmark drain's pairs read 4 KiB at a time with a
// sleep after each read: then the drain is the limit, cat slows as much as
// votelist, and the ratio says nothing about the program.
// --against times another build of votelist in the same pairs (its output is
// checked against votelist's in an untimed run first), to weigh a change to
// the program against the noise of the machine.
// --vote-files writes the two vote files into DIR/short and DIR/long and
// ends, for a profiler's runs.
//
// The figures are printed, never judged: the exit status is non-zero only
// when a run could not be made or went wrong (bad exit status, lost keys,
// bytes changed on the way through the pty).

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/pc_terminal_writer.h"
#include "drained_pty.h"
#include "launcher.h"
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
constexpr std::size_t kDrainCheckBytes = 100000000;
// A run that has not closed its terminal by then counts as hung.
constexpr milliseconds kRunLimit{60000};
// Output still this long, with no key left to take, means the program waits at a pause.
constexpr milliseconds kQuietAtPause{300};
constexpr milliseconds kIdleWait{2000};
// Runs of each size for the memory figures, whose median is printed.
constexpr int kMemoryRuns = 3;
// The pauses of one latency run counted, after those that are not, and the
// sleep before each key, so that the program is asleep at its pause as it
// would be for a person.
constexpr int kPausesPerLatencyRun = 100;
constexpr int kWarmUpPauses = 20;
constexpr std::chrono::microseconds kBeforeKey{1000};

const DrainOptions kNormalDrain{};
const DrainOptions kSlowDrain{4096, std::chrono::microseconds{100}, nullptr};

// ---------------------------------------------------------------- the vote files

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

  // A text of exactly `length` bytes, words separated by spaces.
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

// Short texts: a caller's name, a small group, a number of years, a line of comment.
std::vector<test_support::RecordBytes> shortRecords(std::size_t count) {
  TextMaker maker(20240601u);
  std::vector<test_support::RecordBytes> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    test_support::CandidateFields fields;
    fields.name = maker.text(maker.length(6, 24));
    fields.age = std::to_string(14 + i % 60);
    fields.groupAffiliation = maker.text(maker.length(4, 24));
    fields.yearsBbsing = std::to_string(1 + i % 20);
    fields.generalComment = maker.text(maker.length(16, 48));
    fields.yesVotes = maker.count();
    fields.noVotes = maker.count();
    records.push_back(test_support::buildRecord(fields));
  }
  return records;
}

// Every text as long as its room lets it be: the years fill their line to its
// 255 bytes (three rows), the comment fills its row, which an empty row follows.
std::vector<test_support::RecordBytes> longRecords(std::size_t count) {
  TextMaker maker(20240602u);
  std::vector<test_support::RecordBytes> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    test_support::CandidateFields fields;
    fields.name = maker.text(votes::kNameField.room);
    fields.age = std::to_string(100 + i % 900);
    fields.groupAffiliation = maker.text(votes::kGroupAffiliationField.room);
    fields.yearsBbsing = maker.text(votes::kMaxLabelledLine - 19);
    fields.generalComment = maker.text(votes::kGeneralCommentField.room);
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
  if (int failed = tools::writeVoteFile(file, records); failed != 0) {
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
  console::PcTerminalWriter writer(bench::kPtyColumns);
  votes::VoteRecord record;
  votes::VoteLines lines;
  std::vector<std::string> blocks;
  blocks.reserve(records.size());
  for (const test_support::RecordBytes& bytes : records) {
    votes::decodeVoteRecord(bytes, record);
    votes::renderVoteRecord(record, lines);
    std::string block(votes::kVoteBlockLines * console::PcTerminalWriter::mostBytesFor(255), '\0');
    char* end = block.data();
    for (const votes::CountedString& line : lines) end = writer.writeLine(line.view(), end);
    block.resize(static_cast<std::size_t>(end - block.data()));
    block.shrink_to_fit();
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

double lowest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}
double highest(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// The load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void printSection(const std::string& title) {
  std::printf("\n== %s\n   (load average %s)\n", title.c_str(), loadAverage().c_str());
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

// ---------------------------------------------------------------- set-up

// One of the 32,767-record vote files, and what votelist wrote for it. The
// bytes are kept on disk only: every run forks the benchmark, and a fork
// copies the page tables of all the memory it holds, a cost that would land
// on both sides of a pair and bend their ratio towards 1.
struct RecordSet {
  const char* name;
  fs::path dir;  // holds its NUVVOTES.DAT
  std::size_t records = 0;
  fs::path recorded;    // votelist's output, for cat and the floor responder
  fs::path blockSizes;  // how the recorded output falls into blocks
  std::size_t recordedSize = 0;
};

enum class Drain { benchmark, plain };

const char* drainName(Drain drain) {
  return drain == Drain::benchmark ? "benchmark's drain" : "plain C drain";
}

struct Setup {
  std::string votelist;
  std::string responder;
  std::string plainDrain;
  std::string against;  // another votelist, timed in the same pairs
  fs::path temp;
  fs::path oneRecord;       // directory holding a one-record NUVVOTES.DAT
  fs::path millionRecords;  // the sparse 1,000,000-record one
  std::vector<RecordSet> sets;
  int pairs = 41;
  int drainRounds = 11;
  int latencyRuns = 11;
  bool slowDrain = false;
  std::vector<std::string> sections = {"drain", "pairs", "calls", "latency", "memory", "idle"};

  bool wants(std::string_view section) const {
    return std::find(sections.begin(), sections.end(), section) != sections.end();
  }
};

// ---------------------------------------------------------------- runs

// One timed run, by either drain.
struct Timed {
  double seconds = 0;
  double user = 0;
  double system = 0;
  // Times the program was made to give up its processor while it could have
  // gone on (ru_nivcsw): mostly for the terminal's own buffer work, which the
  // kernel runs where the writer runs. The benchmark's drain only.
  double preempted = 0;
  std::uint64_t bytes = 0;
  std::uint64_t reads = 0;
  bench::IoCounts io;  // the benchmark's drain only
};

// Runs `argv` to its end on the benchmark's drain with `keys` typed ahead;
// the run must end with status 0 and its terminal must have taken every key.
bool runOnBenchmarkDrain(const std::vector<std::string>& argv, const fs::path& dir, bool rawSlave,
                         std::size_t keys, const DrainOptions& drain, RunResult& result) {
  DrainedPty session;
  std::string what = argv[0] + " in " + dir.filename().string();
  if (std::string error;
      !session.start(argv, dir, rawSlave, drain, error, DrainedPty::Reader::finishingThread)) {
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

// The same run through plain_drain, which prints its one line of figures.
bool runOnPlainDrain(const Setup& setup, const std::vector<std::string>& argv, const fs::path& dir,
                     bool rawSlave, std::size_t keys, Timed& timed) {
  std::string what = "plain_drain " + argv[0] + " in " + dir.filename().string();
  test_support::Pipe out;
  if (!out.open()) return fail(what, std::strerror(errno));
  test_support::ExecPlan plan;
  plan.argv = {setup.plainDrain, std::to_string(keys), rawSlave ? "1" : "0", dir.string()};
  plan.argv.insert(plan.argv.end(), argv.begin(), argv.end());
  plan.standardOutput = out.write;
  test_support::Launcher launcher;
  std::string error;
  pid_t child = launcher.prepare(plan, error) ? launcher.fork(error) : -1;
  if (child == 0) launcher.exec();
  ::close(out.write);
  int failed = child > 0 ? launcher.release() : 0;
  std::string line;
  char buffer[512];
  for (ssize_t got; (got = ::read(out.read, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out.read);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  if (child < 0) return fail(what, error);
  if (failed != 0) return fail(what, std::strerror(failed));
  unsigned long long bytes = 0;
  unsigned long long reads = 0;
  int programStatus = 0;
  if (std::sscanf(line.c_str(), "seconds %lf bytes %llu reads %llu user %lf system %lf status %d",
                  &timed.seconds, &bytes, &reads, &timed.user, &timed.system,
                  &programStatus) != 6) {
    return fail(what, "printed \"" + line + "\"");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return fail(what, "ended with " + describeStatus(programStatus) + ", or lost keys");
  }
  timed.bytes = bytes;
  timed.reads = reads;
  return true;
}

bool runOn(const Setup& setup, Drain drain, const std::vector<std::string>& argv,
           const fs::path& dir, bool rawSlave, std::size_t keys, Timed& timed) {
  if (drain == Drain::plain) return runOnPlainDrain(setup, argv, dir, rawSlave, keys, timed);
  RunResult result;
  if (!runOnBenchmarkDrain(argv, dir, rawSlave, keys, setup.slowDrain ? kSlowDrain : kNormalDrain,
                           result)) {
    return false;
  }
  timed.seconds = result.seconds;
  timed.user = seconds(result.usage.ru_utime);
  timed.system = seconds(result.usage.ru_stime);
  timed.preempted = static_cast<double>(result.usage.ru_nivcsw);
  timed.bytes = result.bytes;
  timed.reads = result.reads;
  timed.io = result.io;
  return true;
}

// A timed run must have let through as many bytes as the capture run saw.
bool sameCount(const RecordSet& set, const std::string& who, const Timed& timed) {
  if (timed.bytes == set.recordedSize) return true;
  return fail(who + " on the " + set.name + " records",
              std::to_string(timed.bytes) + " bytes came through, " +
                  std::to_string(set.recordedSize) + " were captured");
}

bool listSet(const Setup& setup, Drain drain, const std::string& votelist, const RecordSet& set,
             Timed& timed) {
  return runOn(setup, drain, {votelist}, set.dir, false, set.records, timed) &&
         sameCount(set, votelist, timed);
}

bool catSet(const Setup& setup, Drain drain, const RecordSet& set, Timed& timed) {
  return runOn(setup, drain, {"cat", set.recorded.string()}, set.dir, true, 0, timed) &&
         sameCount(set, "cat", timed);
}

bool writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) return fail(path.string(), "cannot write it");
  return true;
}

// An untimed listing that keeps every byte.
bool captureListing(const std::string& votelist, const RecordSet& set, std::string& bytes) {
  DrainOptions keeping;
  keeping.capture = &bytes;
  RunResult result;
  return runOnBenchmarkDrain({votelist}, set.dir, false, set.records, keeping, result);
}

// The capture run, and the checks that its output falls into the blocks the
// records make; then the files that cat and the floor responder write from.
bool capture(const Setup& setup, RecordSet& set,
             const std::vector<test_support::RecordBytes>& records) {
  std::string out;
  if (!captureListing(setup.votelist, set, out)) return false;
  set.recordedSize = out.size();
  std::vector<std::string> blocks = renderedBlocks(records);
  std::size_t blockBytes = 0;
  for (const std::string& block : blocks) blockBytes += block.size();
  std::string what = std::string("the recorded output of the ") + set.name + " records";
  if (blockBytes > out.size()) return fail(what, "shorter than its blocks");
  std::size_t offset = out.size() - blockBytes;
  std::string sizes = std::to_string(offset + blocks[0].size()) + "\n";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (out.compare(offset, blocks[i].size(), blocks[i]) != 0) {
      return fail(what, "block " + std::to_string(i + 1) + " differs");
    }
    offset += blocks[i].size();
    if (i > 0) sizes += std::to_string(blocks[i].size()) + "\n";
  }
  if (!setup.against.empty()) {
    std::string other;
    if (!captureListing(setup.against, set, other)) return false;
    if (other != out)
      return fail(setup.against, std::string("wrote other bytes for the ") + set.name + " records");
  }
  return writeFile(set.recorded, out) && writeFile(set.blockSizes, sizes);
}

// ---------------------------------------------------------------- the drains

// cat of 100 MB through the plain C loop and through the benchmark's drain,
// in rounds whose order rotates: when neither drain is the limit, both take
// the same time.
bool writeDrainCheckFile(const fs::path& sample, const fs::path& path) {
  std::ifstream in(sample, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::size_t left = kDrainCheckBytes; left > 0 && !bytes.empty();) {
    std::size_t part = std::min(left, bytes.size());
    out.write(bytes.data(), static_cast<std::streamsize>(part));
    left -= part;
  }
  out.close();
  if (!out || bytes.empty()) return fail(path.string(), "cannot write it");
  return true;
}

bool measureDrains(const Setup& setup) {
  fs::path bigFile = setup.temp / "100MB.bin";
  fs::path tinyFile = setup.temp / "3 bytes";
  if (!writeDrainCheckFile(setup.sets.back().recorded, bigFile) || !writeFile(tinyFile, "hi\n")) {
    return false;
  }

  struct Way {
    std::string name;
    std::function<bool(const fs::path&, Timed&)> run;
    std::vector<double> seconds, ratios, bytesPerRead, fixedCost;
  };
  auto benchmarkDrain = [&](std::size_t readBytes) {
    return [&, readBytes](const fs::path& file, Timed& timed) {
      DrainOptions drain;
      drain.readBytes = readBytes;
      RunResult result;
      if (!runOnBenchmarkDrain({"cat", file.string()}, setup.temp, true, 0, drain, result)) {
        return false;
      }
      timed.seconds = result.seconds;
      timed.bytes = result.bytes;
      timed.reads = result.reads;
      return true;
    };
  };
  auto plainDrain = [&](const fs::path& file, Timed& timed) {
    return runOnPlainDrain(setup, {"cat", file.string()}, setup.temp, true, 0, timed);
  };
  std::vector<Way> ways;
  ways.push_back({"plain C loop, 64 KiB reads", plainDrain, {}, {}, {}, {}});
  ways.push_back({"benchmark's drain, 64 KiB reads", benchmarkDrain(64 * 1024), {}, {}, {}, {}});
  ways.push_back({"benchmark's drain, 16 KiB reads", benchmarkDrain(16 * 1024), {}, {}, {}, {}});
  ways.push_back({"benchmark's drain, 256 KiB reads", benchmarkDrain(256 * 1024), {}, {}, {}, {}});

  printSection("the drains: cat of a 100 MB file (the long listing's bytes, repeated)");
  std::printf("   %d rounds, the order rotating; ratio: a round's time over the plain loop's;\n",
              setup.drainRounds);
  std::printf(
      "   one run's fixed cost: cat of a 3-byte file, from the start to the terminal's end\n");
  for (int round = 0; round < setup.drainRounds; ++round) {
    std::vector<double> roundSeconds(ways.size());
    for (std::size_t step = 0; step < ways.size(); ++step) {
      std::size_t w = (step + static_cast<std::size_t>(round)) % ways.size();
      Timed timed;
      Timed tiny;
      if (!ways[w].run(bigFile, timed) || !ways[w].run(tinyFile, tiny)) return false;
      if (timed.bytes != kDrainCheckBytes) {
        return fail("cat of 100 MB", std::to_string(timed.bytes) + " bytes came through");
      }
      roundSeconds[w] = timed.seconds;
      ways[w].seconds.push_back(timed.seconds);
      ways[w].bytesPerRead.push_back(static_cast<double>(timed.bytes) /
                                     static_cast<double>(timed.reads));
      ways[w].fixedCost.push_back(tiny.seconds);
    }
    for (std::size_t w = 0; w < ways.size(); ++w) {
      ways[w].ratios.push_back(roundSeconds[w] / roundSeconds[0]);
    }
  }
  std::printf("  %-33s %8s %16s %5s %10s %20s %10s\n", "drain", "median s", "min .. max s", "MB/s",
              "bytes/read", "ratio: median, range", "fixed cost");
  for (const Way& way : ways) {
    std::printf("  %-33s %8.4f %7.4f .. %.4f %5.0f %10.0f %6.3f %.3f .. %.3f %7.2f ms\n",
                way.name.c_str(), median(way.seconds), lowest(way.seconds), highest(way.seconds),
                static_cast<double>(kDrainCheckBytes) / 1e6 / median(way.seconds),
                median(way.bytesPerRead), median(way.ratios), lowest(way.ratios),
                highest(way.ratios), median(way.fixedCost) * 1e3);
  }
  std::error_code ignored;
  fs::remove(bigFile, ignored);
  return true;
}

// ---------------------------------------------------------------- the pairs

struct PairFigures {
  std::vector<double> listSeconds, catSeconds, ratios;
  std::vector<double> listUser, listSystem, catUser, catSystem;
  std::vector<double> listPreempted, catPreempted;
  std::vector<double> againstRatios, otherToCat;  // with --against
  Timed lastListed, lastCopied;
};

double meanBlockBytes(const RecordSet& set) {
  return static_cast<double>(set.recordedSize) / static_cast<double>(set.records);
}

bool measurePairs(const Setup& setup, const RecordSet& set, Drain drain, PairFigures& figures) {
  bool timingOther = !setup.against.empty();
  for (int pair = 1; pair <= setup.pairs; ++pair) {
    Timed listed;
    Timed copied;
    Timed other;
    // Who goes first changes from pair to pair.
    bool listFirst = pair % 2 == 1;
    bool ok = !timingOther || listFirst || listSet(setup, drain, setup.against, set, other);
    ok = ok && (listFirst ? listSet(setup, drain, setup.votelist, set, listed) &&
                                catSet(setup, drain, set, copied)
                          : catSet(setup, drain, set, copied) &&
                                listSet(setup, drain, setup.votelist, set, listed));
    ok = ok && (!timingOther || !listFirst || listSet(setup, drain, setup.against, set, other));
    if (!ok) return false;
    if (timingOther) {
      figures.againstRatios.push_back(listed.seconds / other.seconds);
      figures.otherToCat.push_back(other.seconds / copied.seconds);
    }
    figures.listSeconds.push_back(listed.seconds);
    figures.catSeconds.push_back(copied.seconds);
    figures.ratios.push_back(listed.seconds / copied.seconds);
    figures.listUser.push_back(listed.user);
    figures.listSystem.push_back(listed.system);
    figures.catUser.push_back(copied.user);
    figures.catSystem.push_back(copied.system);
    figures.listPreempted.push_back(listed.preempted);
    figures.catPreempted.push_back(copied.preempted);
    figures.lastListed = listed;
    figures.lastCopied = copied;
  }
  std::printf("  %-6s %-18s %11.4f %9.4f %8.3f %7.3f .. %.3f %7.3f .. %.3f   %s\n", set.name,
              drainName(drain), median(figures.listSeconds), median(figures.catSeconds),
              median(figures.ratios), lowest(figures.ratios), highest(figures.ratios),
              percentile(figures.ratios, 0.1), percentile(figures.ratios, 0.9),
              loadAverage().c_str());
  if (timingOther) {
    std::printf("  %-6s %-18s against %s: its ratio to cat %.3f; votelist/it %.3f (%.3f .. %.3f)\n",
                "", "", setup.against.c_str(), median(figures.otherToCat),
                median(figures.againstRatios), lowest(figures.againstRatios),
                highest(figures.againstRatios));
  }
  return true;
}

void printCosts(const char* who, const RecordSet& set, double user, double system, double preempted,
                const Timed& run) {
  auto records = static_cast<double>(set.records);
  double perRecord = 1e6 / records;
  const bench::IoCounts& io = run.io;
  std::printf(
      "  %-6s %-9s user %5.2f us  system %5.2f us  preempted %5.0f a run  writes %6.3f  "
      "reads %6.3f  bytes/write %7.0f  drain bytes/read %5.0f\n",
      set.name, who, user * perRecord, system * perRecord, preempted,
      static_cast<double>(io.syscw) / records, static_cast<double>(io.syscr) / records,
      io.syscw > 0 ? static_cast<double>(io.wchar) / static_cast<double>(io.syscw) : 0.0,
      static_cast<double>(run.bytes) / static_cast<double>(run.reads));
}

bool measureAllPairs(const Setup& setup) {
  printSection("listing 32,767 records, every key typed ahead, against cat of the very bytes");
  std::printf(
      "   %d pairs a row, who goes first alternating; a pair's ratio is votelist s / cat s\n",
      setup.pairs);
  for (const RecordSet& set : setup.sets) {
    std::printf("   %s records: %zu bytes of output, %.0f bytes a block\n", set.name,
                set.recordedSize, meanBlockBytes(set));
  }
  if (setup.slowDrain) {
    std::printf("   --slow-drain: the benchmark's drain reads %s: this measures the drain\n",
                kSlowDrain.describe().c_str());
  }
  std::printf("  %-6s %-18s %11s %9s %8s %14s %14s   %s\n", "texts", "drain", "votelist s", "cat s",
              "ratio", "min .. max", "p10 .. p90", "load after");
  std::vector<PairFigures> onBenchmarkDrain;
  for (const RecordSet& set : setup.sets) {
    for (Drain drain : {Drain::benchmark, Drain::plain}) {
      if (drain == Drain::plain && setup.slowDrain) continue;
      PairFigures figures;
      if (!measurePairs(setup, set, drain, figures)) return false;
      if (drain == Drain::benchmark) onBenchmarkDrain.push_back(figures);
    }
  }
  std::printf(
      "  per record: CPU, medians of the benchmark drain's pairs, and the times a run was\n"
      "  preempted (ru_nivcsw); calls, /proc/PID/io of its last pair\n");
  for (std::size_t s = 0; s < setup.sets.size(); ++s) {
    const PairFigures& figures = onBenchmarkDrain[s];
    printCosts("votelist", setup.sets[s], median(figures.listUser), median(figures.listSystem),
               median(figures.listPreempted), figures.lastListed);
    printCosts("cat", setup.sets[s], median(figures.catUser), median(figures.catSystem),
               median(figures.catPreempted), figures.lastCopied);
  }
  return true;
}

// ---------------------------------------------------------------- system calls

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

bool measureSystemCalls(const Setup& setup) {
  if (::access("/usr/bin/strace", X_OK) != 0) {
    printSection("system calls: strace is not installed");
    return true;
  }
  printSection("system calls per record (strace -f -c, one run each; strace slows the run)");
  fs::path table = setup.temp / "strace.txt";
  for (const RecordSet& set : setup.sets) {
    struct Traced {
      const char* who;
      std::vector<std::string> argv;
      bool rawSlave;
      std::size_t keys;
    };
    // clang-format off
    std::vector<Traced> runs = {
        {"votelist", {setup.votelist}, false, set.records},
        {"cat", {"cat", set.recorded.string()}, true, 0},
    };
    // clang-format on
    for (const Traced& traced : runs) {
      std::vector<std::string> argv = {"strace", "-f", "-c", "-o", table.string()};
      argv.insert(argv.end(), traced.argv.begin(), traced.argv.end());
      RunResult result;
      if (!runOnBenchmarkDrain(argv, set.dir, traced.rawSlave, traced.keys, kNormalDrain, result)) {
        return false;
      }
      std::string line;
      for (const auto& [call, calls] : straceCounts(table)) {
        char item[64];
        std::snprintf(item, sizeof item, " %s %.3f", call.c_str(),
                      static_cast<double>(calls) / static_cast<double>(set.records));
        if (line.size() < 90) line += item;
      }
      std::printf("  %-6s %-9s%s\n", set.name, traced.who, line.c_str());
    }
  }
  return true;
}

// ---------------------------------------------------------------- latency

// A program at its pauses, on a pty of its own: the benchmark types a key and
// reads until the next block has come, as recorded.
class PausingProgram {
 public:
  PausingProgram(std::vector<std::string> argv, const std::vector<std::size_t>& sizes)
      : argv_(std::move(argv)), sizes_(sizes) {}
  PausingProgram(const PausingProgram&) = delete;
  PausingProgram& operator=(const PausingProgram&) = delete;
  ~PausingProgram() {
    if (pid_ < 0) return;
    static_cast<void>(::write(master_, "\x03", 1));
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    ::close(master_);
  }

  const std::string& name() const { return argv_[0]; }

  // Starts it and reads what comes before its first pause.
  bool start(const fs::path& dir) {
    std::string error;
    pid_ = bench::startOnPty(argv_, dir.string(), false, master_, error);
    if (pid_ < 0) return fail("latency run of " + name(), error);
    expected_ = sizes_[0];
    return readUpToExpected();
  }

  // One pause: microseconds from the key written to the block's last byte.
  bool pause(double& microseconds) {
    expected_ += sizes_[++pauses_];
    Clock::time_point typed = Clock::now();
    bool ok = ::write(master_, "x", 1) == 1 && readUpToExpected();
    microseconds = std::chrono::duration<double, std::micro>(Clock::now() - typed).count();
    return ok || fail("latency run of " + name(), "the blocks did not come as recorded");
  }

 private:
  bool readUpToExpected() {
    while (seen_ < expected_) {
      pollfd readable{master_, POLLIN, 0};
      if (::poll(&readable, 1, 10000) != 1) return false;
      ssize_t got = ::read(master_, buffer_.data(), buffer_.size());
      if (got <= 0) return false;
      seen_ += static_cast<std::size_t>(got);
    }
    return seen_ == expected_;
  }

  std::vector<std::string> argv_;
  const std::vector<std::size_t>& sizes_;
  pid_t pid_ = -1;
  int master_ = -1;
  std::size_t pauses_ = 0;
  std::size_t expected_ = 0;
  std::size_t seen_ = 0;
  std::array<char, 65536> buffer_{};
};

// Each run starts votelist and the floor responder side by side and takes
// them through their pauses in turn, the one that goes first changing from
// pause to pause: both meet the machine in the same state. How fast a
// program wakes at a pause here depends on the scheduler's view of it
// (how much CPU it has used lately, where it last ran), a state that can hold
// for seconds; taken in turn, the two share it. Single-threaded on purpose:
// the key goes in and the block comes out on the same thread, with nothing
// between. The first pauses are not counted: they still carry each program's
// start.
bool measureLatency(const Setup& setup) {
  const RecordSet& set = setup.sets.back();
  std::vector<std::size_t> sizes;
  std::ifstream file(set.blockSizes);
  for (std::size_t size = 0; file >> size;) sizes.push_back(size);
  std::vector<std::string> responder = {setup.responder, set.recorded.string(),
                                        set.blockSizes.string()};
  struct Side {
    const char* name;
    std::vector<double> all, runMedians;
  };
  Side sides[2] = {{"votelist", {}, {}}, {"floor responder", {}, {}}};
  std::vector<double> runRatios;
  printSection("latency at a pause: a key written to the master until the next block's last byte");
  std::printf("   %s records; %d runs, each of votelist and the floor side by side, their\n",
              set.name, setup.latencyRuns);
  std::printf("   pauses taken in turn (who goes first alternating), %d counted after %d;\n",
              kPausesPerLatencyRun, kWarmUpPauses);
  std::printf("   %lld us asleep before each key; a run's figure is the median of its pauses\n",
              static_cast<long long>(kBeforeKey.count()));
  for (int run = 0; run < setup.latencyRuns; ++run) {
    PausingProgram programs[2] = {{{setup.votelist}, sizes}, {responder, sizes}};
    if (!programs[0].start(set.dir) || !programs[1].start(set.dir)) return false;
    std::vector<double> pauses[2];
    for (int pause = 0; pause < kWarmUpPauses + kPausesPerLatencyRun; ++pause) {
      for (int step = 0; step < 2; ++step) {
        int side = (step + pause) % 2;
        std::this_thread::sleep_for(kBeforeKey);
        double microseconds = 0;
        if (!programs[side].pause(microseconds)) return false;
        if (pause >= kWarmUpPauses) pauses[side].push_back(microseconds);
      }
    }
    for (int side = 0; side < 2; ++side) {
      sides[side].all.insert(sides[side].all.end(), pauses[side].begin(), pauses[side].end());
      sides[side].runMedians.push_back(median(pauses[side]));
    }
    runRatios.push_back(sides[0].runMedians.back() / sides[1].runMedians.back());
  }
  std::printf("  %-16s %15s %18s %18s\n", "", "median of runs", "runs min .. max",
              "pauses p10 .. p90");
  for (const Side& side : sides) {
    std::printf("  %-16s %12.1f us %8.1f .. %5.1f us %8.1f .. %5.1f us\n", side.name,
                median(side.runMedians), lowest(side.runMedians), highest(side.runMedians),
                percentile(side.all, 0.1), percentile(side.all, 0.9));
  }
  std::printf(
      "  ratio votelist/floor: of the medians %.3f; of each run median %.3f, "
      "spread %.3f .. %.3f\n",
      median(sides[0].runMedians) / median(sides[1].runMedians), median(runRatios),
      lowest(runRatios), highest(runRatios));
  return true;
}

// ---------------------------------------------------------------- memory and the idle pause

// votelist's memory while it still runs: at its last pause, after a key for
// every pause before it (for the million records, in rounds). The end itself allocates nothing. The peak (VmHWM)
// counts the pages of the program and the C library that the kernel maps in
// around each fault, and they move from run to run with where the libraries
// land; RssAnon, the memory of the program's own, does not. The program frees
// nothing, so at the last pause that is its peak too.
struct MemoryAtPause {
  long peak = 0;
  long anonymous = 0;
};

// votelist holds 32,768 keys typed ahead and drops those beyond, as the PC's
// keyboard buffer drops the keys beyond its room: a file of more records
// gets its keys in rounds of half that many, each once the last is used up.
constexpr std::size_t kKeysARound = 16384;
constexpr milliseconds kQuietAfterARound{100};

bool memoryAtLastPause(const Setup& setup, const fs::path& dir, std::size_t records,
                       MemoryAtPause& memory) {
  DrainedPty session;
  std::string what = "votelist in " + dir.filename().string();
  if (std::string error;
      !session.start({setup.votelist}, dir.string(), false, kNormalDrain, error)) {
    return fail(what, error);
  }
  std::size_t keys = records - 1;
  for (; keys > kKeysARound; keys -= kKeysARound) {
    session.typeKeys(kKeysARound);
    if (!session.waitQuiet(kQuietAfterARound, kRunLimit)) return fail(what, "no pause after keys");
  }
  if (keys > 0) session.typeKeys(keys);
  if (!session.waitQuiet(kQuietAtPause, kRunLimit)) return fail(what, "no last pause");
  memory.peak = statusKiB(session.pid(), "VmHWM:");
  memory.anonymous = statusKiB(session.pid(), "RssAnon:");
  if (memory.peak < 0 || memory.anonymous < 0) return fail(what, "cannot read /proc/PID/status");
  session.typeKeys(1);
  RunResult result;
  std::string failure;
  if (!session.finish(result, failure, kRunLimit)) return fail(what, failure);
  if (!WIFEXITED(result.waitStatus) || WEXITSTATUS(result.waitStatus) != 0) {
    return fail(what, "ended with " + describeStatus(result.waitStatus));
  }
  return true;
}

bool measureMemory(const Setup& setup) {
  struct Size {
    const fs::path& dir;
    std::size_t records;
    std::vector<double> peaks, anonymous;
  };
  Size sizes[] = {{setup.oneRecord, 1, {}, {}},
                  {setup.sets.back().dir, kManyRecords, {}, {}},
                  {setup.millionRecords, kMillionRecords, {}, {}}};
  printSection("votelist's memory at its last pause (read from /proc/PID/status while it runs)");
  for (int run = 0; run < kMemoryRuns; ++run) {
    for (Size& size : sizes) {
      MemoryAtPause memory;
      if (!memoryAtLastPause(setup, size.dir, size.records, memory)) return false;
      size.peaks.push_back(static_cast<double>(memory.peak));
      size.anonymous.push_back(static_cast<double>(memory.anonymous));
    }
  }
  std::printf("  %-22s %8s %15s %18s %12s\n", "", "1 record", "32,767 records", "1,000,000 records",
              "largest gap");
  auto row = [&](const char* name, std::vector<double> Size::*readings) {
    std::array<double, std::size(sizes)> at{};
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = median(sizes[i].*readings);
    std::printf("  %-22s %4.0f KiB %11.0f KiB %14.0f KiB %8.0f KiB\n", name, at[0], at[1], at[2],
                std::max({at[0], at[1], at[2]}) - std::min({at[0], at[1], at[2]}));
  };
  row("peak RSS (VmHWM)", &Size::peaks);
  row("its own (RssAnon)", &Size::anonymous);
  std::printf(
      "  (medians of %d runs each; 32,767 %s records; the million-record file is sparse, listed "
      "whole)\n",
      kMemoryRuns, setup.sets.back().name);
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

  printSection("votelist waiting at a pause for " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kIdleWait).count()) +
               " s (1 record)");
  std::printf(
      "  CPU time, user + system %lld ticks (of 1/%ld s); output during the pause %llu "
      "bytes\n",
      after - before, ::sysconf(_SC_CLK_TCK), static_cast<unsigned long long>(pauseBytes));
  return true;
}

// ---------------------------------------------------------------- the whole

std::vector<std::string> splitOnCommas(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t comma = std::min(text.find(',', at), text.size());
    parts.emplace_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return parts;
}

bool parseArguments(int argc, char** argv, Setup& setup) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool valued = i + 1 < argc;
    if (arg == "--pairs" && valued) {
      setup.pairs = std::atoi(argv[++i]);
    } else if (arg == "--drain-rounds" && valued) {
      setup.drainRounds = std::atoi(argv[++i]);
    } else if (arg == "--latency-runs" && valued) {
      setup.latencyRuns = std::atoi(argv[++i]);
    } else if (arg == "--against" && valued) {
      setup.against = fs::absolute(argv[++i]).string();
    } else if (arg == "--sections" && valued) {
      setup.sections = splitOnCommas(argv[++i]);
    } else if (arg == "--slow-drain") {
      setup.slowDrain = true;
    } else if (!arg.starts_with("-")) {
      paths.push_back(fs::absolute(arg).string());
    } else {
      return false;
    }
  }
  if (paths.size() != 3 || setup.pairs < 1 || setup.drainRounds < 1 || setup.latencyRuns < 1) {
    return false;
  }
  setup.votelist = paths[0];
  setup.responder = paths[1];
  setup.plainDrain = paths[2];
  return true;
}

// Writes a set's vote file and captures its listing; the records and the
// bytes are let go before anything is timed.
bool prepareSet(const Setup& setup, RecordSet& set,
                const std::vector<test_support::RecordBytes>& records) {
  set.records = records.size();
  set.recorded = setup.temp / (std::string(set.name) + "-output.bin");
  set.blockSizes = setup.temp / (std::string(set.name) + "-block-sizes.txt");
  return writeVoteFileIn(set.dir, records) && capture(setup, set, records);
}

bool measureAll(Setup& setup) {
  std::printf("votelist: %s\n", setup.votelist.c_str());
  setup.sets.push_back({"short", setup.temp / "short", 0, {}, {}, 0});
  setup.sets.push_back({"long", setup.temp / "long", 0, {}, {}, 0});
  std::vector<test_support::RecordBytes> longOnes = longRecords(kManyRecords);
  if (!prepareSet(setup, setup.sets[0], shortRecords(kManyRecords)) ||
      !prepareSet(setup, setup.sets[1], longOnes) ||
      !writeVoteFileIn(setup.oneRecord, {longOnes[0]}) ||
      !writeSparseVoteFileIn(setup.millionRecords, kMillionRecords)) {
    return false;
  }
  std::vector<test_support::RecordBytes>().swap(longOnes);
  // What the allocator keeps of the freed memory goes back to the system too.
  ::malloc_trim(0);
  std::printf("each listing's output captured once, untimed, and checked block by block;\n");
  std::printf("benchmark's resident set now %ld KiB (every run forks it)\n",
              statusKiB(::getpid(), "VmRSS:"));
  return (!setup.wants("drain") || measureDrains(setup)) &&
         (!setup.wants("pairs") || measureAllPairs(setup)) &&
         (!setup.wants("calls") || measureSystemCalls(setup)) &&
         (!setup.wants("latency") || measureLatency(setup)) &&
         (!setup.wants("memory") || measureMemory(setup)) &&
         (!setup.wants("idle") || measureIdleCpu(setup));
}

}  // namespace

// The two 32,767-record vote files, in directories of `dir`.
int writeVoteFilesOnly(const fs::path& dir) {
  bool made = writeVoteFileIn(dir / "short", shortRecords(kManyRecords)) &&
              writeVoteFileIn(dir / "long", longRecords(kManyRecords));
  if (made) std::printf("%s/short and %s/long hold the vote files\n", dir.c_str(), dir.c_str());
  return made ? 0 : 1;
}

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc == 3 && std::string_view(argv[1]) == "--vote-files") {
    return writeVoteFilesOnly(fs::absolute(argv[2]));
  }
  // Large buffers always come from mmap and go back when freed, so that the
  // benchmark stays small for the forks of its runs.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  Setup setup;
  if (!parseArguments(argc, argv, setup)) {
    std::fprintf(stderr,
                 "usage: listing_throughput VOTELIST FLOOR_RESPONDER PLAIN_DRAIN [--pairs N] "
                 "[--drain-rounds N] [--latency-runs N] [--slow-drain] [--against OTHER_VOTELIST] "
                 "[--sections drain,pairs,calls,latency,memory,idle]\n");
    return 2;
  }
  for (const std::string& program : {setup.votelist, setup.responder, setup.plainDrain}) {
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
  setup.temp = pattern;
  setup.oneRecord = setup.temp / "one";
  setup.millionRecords = setup.temp / "million";
  bool ok = measureAll(setup);
  std::error_code ignored;
  fs::remove_all(setup.temp, ignored);
  return ok ? 0 : 1;
}
