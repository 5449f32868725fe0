// How fast the listing reaches a terminal, what it costs in memory, and what
// it costs while it waits.
//
//   listing_throughput VOTELIST [--pairs N]
//
// Throughput: votelist lists a file of 32,767 records on a fresh 80x25 pty
// with every key typed ahead, and `cat` then writes exactly the bytes that
// votelist wrote through the same kind of pty. The pty is the bottleneck a
// user sees, so cat of the same bytes is the floor; the runs alternate in
// pairs so that a noisy machine slows both sides of a pair alike.
//
// Memory: the peak RSS (wait4's ru_maxrss) of a run over one record and of a
// run over all of them; the program streams the file, so the two should be
// close.
//
// Waiting: the CPU time votelist uses while a pause waits two seconds.
//
// The figures are printed, never judged: the exit status is non-zero only
// when a run could not be made or went wrong (bad exit status, lost keys,
// bytes changed on the way through the pty).

#include <fcntl.h>
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
#include <vector>

#include "record_builder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kManyRecords = 32767;
constexpr unsigned short kRows = 25;
constexpr unsigned short kColumns = 80;
// With no byte moving either way for this long, a run counts as hung.
constexpr milliseconds kStallLimit{30000};
// Output that has been quiet this long means the program waits for a key.
constexpr milliseconds kQuietAfterOutput{500};
constexpr milliseconds kIdleWait{2000};
constexpr std::size_t kKeyChunk = 4096;

// ---------------------------------------------------------------- the vote file

// Texts drawn from words with code page 437 bytes in them: accented letters,
// box drawing, shades, Greek and symbols, so the glyph encoder meets one-,
// two- and three-byte glyphs.
const std::vector<std::string_view> kWords = {
    "the", "board", "sysop", "caller", "modem", "echo", "mail", "files", "door", "games",
    "M\x81ller", "Jos\x82", "Garc\xA1" "a", "Fran\x87" "ois", "na\x8Bve", "\x84rger", "S\x94ren",
    "\xC9\xCD\xCD\xBB", "\xC8\xCD\xCD\xBC", "\xB0\xB1\xB2\xDB", "\xC4\xC4\xC5\xC4\xC4", "\xB3",
    "\xE0\xE1\xE2", "\x9B" "5", "\x9C" "3", "\xF8" "C", "\xAB", "\xAC", "\xAE\xAF", "\xFB", "2400",
    "baud", "ANSI", "ratio", "upload", "night", "since", "years", "helpful", "new", "elite",
};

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
  std::int16_t count() {
    return static_cast<std::int16_t>(static_cast<int>(pick(65536)) - 32768);
  }

 private:
  std::size_t pick(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }
  std::mt19937 random_;
};

std::vector<tools::RecordBytes> variedRecords(std::size_t count) {
  TextMaker maker(20240601u);
  std::vector<tools::RecordBytes> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    tools::CandidateFields fields;
    fields.name = maker.text(maker.length(3, 60));
    fields.age = std::to_string(10 + i % 90);
    fields.groupAffiliation = maker.text(maker.length(0, 40));
    // Up to the whole room, so that some labelled lines wrap over three rows.
    fields.yearsBbsing = maker.text(maker.length(1, 255));
    fields.generalComment = maker.text(maker.length(0, 80));
    fields.yesVotes = maker.count();
    fields.noVotes = maker.count();
    records.push_back(tools::buildRecord(fields));
  }
  return records;
}

bool writeVoteFileIn(const fs::path& dir, std::size_t count) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", dir.c_str(), error.message().c_str());
    return false;
  }
  fs::path file = dir / "NUVVOTES.DAT";
  if (int failed = tools::writeVoteFile(file, variedRecords(count)); failed != 0) {
    std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), std::strerror(failed));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- one run on a pty

struct RunResult {
  bool ok = false;            // ran to the end: terminal closed, child reaped
  std::string failure;        // why not
  int waitStatus = 0;
  rusage usage{};
  double seconds = 0;         // from fork to reaping
  std::size_t keysLeft = 0;   // keys not taken by the terminal
};

// A program on the slave side of a fresh pty; this side holds the master.
class PtyRun {
 public:
  PtyRun() = default;
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;
  ~PtyRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  // Starts `argv` in `dir`. With `rawSlave` the slave starts in raw mode (for
  // a program that writes bytes as they are, like cat); without it the slave
  // has the kernel's usual cooked settings, as a user's terminal would, and
  // the program must put it in raw mode itself.
  bool start(const std::vector<std::string>& argv, const fs::path& dir, bool rawSlave,
             std::string& failure) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::string where = dir.string();

    termios raw{};
    ::cfmakeraw(&raw);
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;

    started_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, rawSlave ? &raw : nullptr, &size);
    if (pid_ < 0) {
      failure = std::string("forkpty: ") + std::strerror(errno);
      return false;
    }
    if (pid_ == 0) {
      if (::chdir(where.c_str()) != 0) ::_exit(126);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    // The master stays in the kernel's raw mode: setting modes on the master
    // would set the slave's, under the program's feet.
    int flags = ::fcntl(master_, F_GETFL);
    if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
      failure = std::string("fcntl on the pty master: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  pid_t pid() const { return pid_; }

  // Keys to type, fed once the program has written something (by then it has
  // put the terminal in raw mode, so nothing is echoed or held for a line).
  void typeKeys(std::size_t count) { keysLeft_ += count; }
  std::size_t keysLeft() const { return keysLeft_; }

  enum class Stop { closed, quiet, stalled, failed };

  // Moves bytes both ways, output into `output`, until the slave side is
  // closed by everyone; or, with `quiet` set, until output has come and then
  // paused that long; or until `until` has passed.
  Stop pump(std::string& output, milliseconds quiet = milliseconds::zero(),
            Clock::time_point until = Clock::time_point::max()) {
    Clock::time_point lastTraffic = Clock::now();
    bool outputSeen = !output.empty();
    for (;;) {
      Clock::time_point now = Clock::now();
      if (now >= until) return Stop::quiet;
      if (quiet > milliseconds::zero() && outputSeen && now - lastTraffic >= quiet) {
        return Stop::quiet;
      }
      if (now - lastTraffic >= kStallLimit) return Stop::stalled;

      pollfd master{master_, POLLIN, 0};
      bool feeding = keysLeft_ > 0 && outputSeen;
      if (feeding) master.events |= POLLOUT;
      int ready = ::poll(&master, 1, pollTimeout(now, lastTraffic, quiet, outputSeen, until));
      if (ready < 0) {
        if (errno == EINTR) continue;
        failure_ = std::string("poll: ") + std::strerror(errno);
        return Stop::failed;
      }
      if (ready == 0) continue;

      if (master.revents & (POLLIN | POLLHUP | POLLERR)) {
        Drained drained = drain(output);
        if (drained == Drained::failed) return Stop::failed;
        if (drained == Drained::closed) return Stop::closed;
        if (drained == Drained::some) {
          lastTraffic = Clock::now();
          outputSeen = true;
        }
      }
      if (feeding && (master.revents & POLLOUT)) {
        Fed fed = feedKeys();
        if (fed == Fed::failed) return Stop::failed;
        if (fed == Fed::some) lastTraffic = Clock::now();
      }
    }
  }

  // Reaps the child once its terminal is closed.
  bool reap(RunResult& result) {
    while (::wait4(pid_, &result.waitStatus, 0, &result.usage) < 0) {
      if (errno != EINTR) {
        result.failure = std::string("wait4: ") + std::strerror(errno);
        return false;
      }
    }
    pid_ = -1;
    result.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    result.keysLeft = keysLeft_;
    return true;
  }

  const std::string& failure() const { return failure_; }

 private:
  enum class Drained { none, some, closed, failed };
  enum class Fed { none, some, failed };

  int pollTimeout(Clock::time_point now, Clock::time_point lastTraffic, milliseconds quiet,
                  bool outputSeen, Clock::time_point until) const {
    Clock::time_point wake = lastTraffic + kStallLimit;
    if (quiet > milliseconds::zero() && outputSeen) wake = std::min(wake, lastTraffic + quiet);
    wake = std::min(wake, until);
    auto wait = std::chrono::duration_cast<milliseconds>(wake - now).count() + 1;
    return static_cast<int>(std::clamp<long long>(wait, 0, kStallLimit.count()));
  }

  Drained drain(std::string& output) {
    Drained drained = Drained::none;
    for (;;) {
      ssize_t got = ::read(master_, buffer_, sizeof buffer_);
      if (got > 0) {
        output.append(buffer_, static_cast<std::size_t>(got));
        drained = Drained::some;
        continue;
      }
      // EIO (or end of file) on the master: every slave descriptor is closed.
      if (got == 0 || errno == EIO) return Drained::closed;
      if (errno == EAGAIN || errno == EINTR) return drained;
      failure_ = std::string("read from the pty master: ") + std::strerror(errno);
      return Drained::failed;
    }
  }

  Fed feedKeys() {
    static const std::string keys(kKeyChunk, 'x');
    Fed fed = Fed::none;
    while (keysLeft_ > 0) {
      ssize_t put = ::write(master_, keys.data(), std::min(keysLeft_, keys.size()));
      if (put > 0) {
        keysLeft_ -= static_cast<std::size_t>(put);
        fed = Fed::some;
        continue;
      }
      // The input queue is full: the program has not read enough yet.
      if (put < 0 && (errno == EAGAIN || errno == EINTR)) return fed;
      // The slave side is gone; the read side sees it too.
      if (put < 0 && errno == EIO) return fed;
      failure_ = std::string("write to the pty master: ") + std::strerror(errno);
      return Fed::failed;
    }
    return fed;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::size_t keysLeft_ = 0;
  Clock::time_point started_;
  std::string failure_;
  char buffer_[65536];
};

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

// Runs `argv` in `dir` to its end with `keys` typed ahead, keeping its output.
RunResult runToEnd(const std::vector<std::string>& argv, const fs::path& dir, bool rawSlave,
                   std::size_t keys, std::string& output) {
  RunResult result;
  output.clear();
  PtyRun run;
  if (!run.start(argv, dir, rawSlave, result.failure)) return result;
  run.typeKeys(keys);
  switch (run.pump(output)) {
    case PtyRun::Stop::closed:
      break;
    case PtyRun::Stop::stalled:
      result.failure = "nothing moved for " + std::to_string(kStallLimit.count() / 1000) +
                       " s (" + std::to_string(run.keysLeft()) + " keys not yet taken, " +
                       std::to_string(output.size()) + " bytes out)";
      return result;
    case PtyRun::Stop::failed:
    case PtyRun::Stop::quiet:
      result.failure = run.failure();
      return result;
  }
  if (!run.reap(result)) return result;
  if (!WIFEXITED(result.waitStatus) || WEXITSTATUS(result.waitStatus) != 0) {
    result.failure = argv[0] + " ended with " + describeStatus(result.waitStatus);
    return result;
  }
  if (result.keysLeft != 0) {
    result.failure = argv[0] + " ended with " + std::to_string(result.keysLeft) +
                     " keys never taken by the terminal";
    return result;
  }
  result.ok = true;
  return result;
}

// ---------------------------------------------------------------- figures

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

double cpuSeconds(const rusage& usage) {
  auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The resident memory of this process that a fork copies (its anonymous
// pages): a child's ru_maxrss can not read lower than this.
long ownAnonymousKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) return std::strtol(line.c_str() + 8, nullptr, 10);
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

bool fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "listing_throughput: %s: %s\n", what.c_str(), why.c_str());
  return false;
}

// ---------------------------------------------------------------- the three measurements

struct Setup {
  std::string votelist;
  fs::path oneRecord;    // directory holding a one-record NUVVOTES.DAT
  fs::path allRecords;   // directory holding the 32,767-record one
  fs::path recorded;     // votelist's output, for cat
  int pairs = 7;
};

bool measureMemory(const Setup& setup, std::string& output) {
  long launcher = ownAnonymousKiB();
  RunResult one = runToEnd({setup.votelist}, setup.oneRecord, false, 1, output);
  if (!one.ok) return fail("votelist on 1 record", one.failure);
  RunResult all = runToEnd({setup.votelist}, setup.allRecords, false, kManyRecords, output);
  if (!all.ok) return fail("votelist on 32,767 records", all.failure);

  std::printf("\npeak RSS of votelist (wait4 ru_maxrss)\n");
  std::printf("  %-28s %8ld KiB\n", "1 record", one.usage.ru_maxrss);
  std::printf("  %-28s %8ld KiB\n", "32,767 records", all.usage.ru_maxrss);
  std::printf("  %-28s %8ld KiB   (target: at most 256)\n", "difference",
              all.usage.ru_maxrss - one.usage.ru_maxrss);
  std::printf("  (the launcher's own anonymous RSS at fork was %ld KiB)\n", launcher);
  return true;
}

bool measureIdleCpu(const Setup& setup) {
  std::string output;
  PtyRun run;
  std::string failure;
  if (!run.start({setup.votelist}, setup.oneRecord, false, failure)) {
    return fail("votelist for the pause", failure);
  }
  if (run.pump(output, kQuietAfterOutput) != PtyRun::Stop::quiet) {
    return fail("votelist for the pause", "it did not stop at the pause: " + run.failure());
  }
  std::size_t blockBytes = output.size();
  long long before = cpuTicks(run.pid());
  if (run.pump(output, milliseconds::zero(), Clock::now() + kIdleWait) != PtyRun::Stop::quiet) {
    return fail("votelist for the pause", "it ended during the pause " + run.failure());
  }
  long long after = cpuTicks(run.pid());
  std::size_t pauseBytes = output.size() - blockBytes;
  if (before < 0 || after < 0) return fail("votelist for the pause", "cannot read /proc/PID/stat");

  run.typeKeys(1);
  if (run.pump(output) != PtyRun::Stop::closed) {
    return fail("votelist for the pause", "it did not end after the key " + run.failure());
  }
  RunResult result;
  if (!run.reap(result)) return fail("votelist for the pause", result.failure);
  if (!WIFEXITED(result.waitStatus) || WEXITSTATUS(result.waitStatus) != 0) {
    return fail("votelist for the pause", "ended with " + describeStatus(result.waitStatus));
  }

  std::printf("\nvotelist waiting at a pause for %.0f s (1 record)\n",
              std::chrono::duration<double>(kIdleWait).count());
  std::printf("  %-28s %8lld ticks (of 1/%ld s; target: 0)\n", "CPU time, user + system",
              after - before, ::sysconf(_SC_CLK_TCK));
  std::printf("  %-28s %8zu bytes  (%zu before the pause)\n", "output during the pause",
              pauseBytes, blockBytes);
  return true;
}

bool writeRecorded(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) return fail(path.string(), "cannot write the recorded output");
  return true;
}

bool measureThroughput(const Setup& setup, const std::string& recorded) {
  if (!writeRecorded(setup.recorded, recorded)) return false;
  std::vector<std::string> cat = {"cat", setup.recorded.string()};

  std::printf("\nlisting 32,767 records on an 80x25 pty, every key typed ahead\n");
  std::printf("  %-6s %12s %12s %8s %14s %10s\n", "pair", "votelist s", "cat s", "ratio",
              "votelist cpu s", "cat cpu s");
  std::vector<double> votelistSeconds;
  std::vector<double> catSeconds;
  std::vector<double> ratios;
  std::vector<double> votelistCpu;
  std::vector<double> catCpu;
  std::string output;
  output.reserve(recorded.size() + 65536);
  bool sameEveryRun = true;
  for (int pair = 1; pair <= setup.pairs; ++pair) {
    RunResult listed = runToEnd({setup.votelist}, setup.allRecords, false, kManyRecords, output);
    if (!listed.ok) return fail("votelist on 32,767 records", listed.failure);
    if (output != recorded) sameEveryRun = false;

    RunResult copied = runToEnd(cat, setup.allRecords, true, 0, output);
    if (!copied.ok) return fail("cat of the recorded output", copied.failure);
    if (output != recorded) {
      return fail("cat of the recorded output",
                  "the pty changed the bytes (" + std::to_string(output.size()) + " out, " +
                      std::to_string(recorded.size()) + " in)");
    }
    votelistSeconds.push_back(listed.seconds);
    catSeconds.push_back(copied.seconds);
    ratios.push_back(listed.seconds / copied.seconds);
    votelistCpu.push_back(cpuSeconds(listed.usage));
    catCpu.push_back(cpuSeconds(copied.usage));
    std::printf("  %-6d %12.3f %12.3f %8.2f %14.3f %10.3f\n", pair, listed.seconds,
                copied.seconds, ratios.back(), votelistCpu.back(), catCpu.back());
  }
  double mb = static_cast<double>(recorded.size()) / 1e6;
  std::printf("  %-6s %12.3f %12.3f %8.2f %14.3f %10.3f\n", "median", median(votelistSeconds),
              median(catSeconds), median(ratios), median(votelistCpu), median(catCpu));
  std::printf("  target: ratio (the median of the pairs' ratios) at most 1.2\n");
  std::printf("  output per run %zu bytes (%.1f MB): votelist %.1f MB/s, cat %.1f MB/s\n",
              recorded.size(), mb, mb / median(votelistSeconds), mb / median(catSeconds));
  if (!sameEveryRun) std::printf("  note: votelist's output was not the same in every run\n");
  return true;
}

bool parseArguments(int argc, char** argv, Setup& setup) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--pairs" && i + 1 < argc) {
      setup.pairs = std::atoi(argv[++i]);
    } else if (setup.votelist.empty() && !arg.starts_with("-")) {
      setup.votelist = fs::absolute(arg).string();
    } else {
      return false;
    }
  }
  return !setup.votelist.empty() && setup.pairs >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  if (!parseArguments(argc, argv, setup)) {
    std::fprintf(stderr, "usage: listing_throughput VOTELIST [--pairs N]\n");
    return 2;
  }
  if (::access(setup.votelist.c_str(), X_OK) != 0) {
    fail(setup.votelist, std::strerror(errno));
    return 1;
  }
  char pattern[] = "/tmp/votelist-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    fail("mkdtemp", std::strerror(errno));
    return 1;
  }
  fs::path temp = pattern;
  setup.oneRecord = temp / "one";
  setup.allRecords = temp / "all";
  setup.recorded = temp / "votelist-output.bin";

  bool ok = writeVoteFileIn(setup.oneRecord, 1) && writeVoteFileIn(setup.allRecords, kManyRecords);
  if (ok) {
    std::printf("votelist: %s\n", setup.votelist.c_str());
    // Memory first, while this process is small: a forked child starts with a
    // copy of its parent's pages, and ru_maxrss counts them.
    std::string recorded;
    ok = measureMemory(setup, recorded) && measureIdleCpu(setup) &&
         measureThroughput(setup, recorded);
  }
  std::error_code ignored;
  fs::remove_all(temp, ignored);
  return ok ? 0 : 1;
}
