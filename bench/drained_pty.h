// A program on a pty with the benchmark's drain on the master side: a reader
// that does nothing but read(2) into one buffer and count the bytes, and a
// key feeder on a thread of its own. Nothing is looked at in a timed
// run; a capture run keeps the bytes for checking, untimed.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline constexpr int kPtyRows = 25;
inline constexpr int kPtyColumns = 80;

// Starts `argv` (argv[0] looked up in PATH) in `dir` on a fresh 80x25 pty,
// through the launcher the tests use. With `rawSlave` the slave starts in raw
// mode, for a program that writes bytes as they are (cat); without it the
// slave has the kernel's usual cooked settings, as a user's terminal would,
// and the program must set its modes itself. The child's pid, with `master`
// set (blocking, close-on-exec); or -1 with `error` set and nothing running.
pid_t startOnPty(const std::vector<std::string>& argv, const std::string& dir, bool rawSlave,
                 int& master, std::string& error);

struct DrainOptions {
  std::size_t readBytes = 64 * 1024;
  // A sleep after every read: a deliberately slow drain.
  std::chrono::microseconds pauseAfterRead{0};
  // Keeps every byte; for a capture run only, never a timed one.
  std::string* capture = nullptr;

  std::string describe() const;
};

// The program's own counts from /proc/PID/io, read once it has ended; -1 when unreadable.
struct IoCounts {
  long long rchar = -1;
  long long wchar = -1;
  long long syscr = -1;
  long long syscw = -1;
};

struct RunResult {
  int waitStatus = 0;
  rusage usage{};
  double seconds = 0;  // from the launch until every slave descriptor was closed
  std::uint64_t bytes = 0;
  std::uint64_t reads = 0;
  IoCounts io;
};

class DrainedPty {
 public:
  DrainedPty() = default;
  DrainedPty(const DrainedPty&) = delete;
  DrainedPty& operator=(const DrainedPty&) = delete;
  ~DrainedPty();  // a child still running is killed and reaped

  // Where the reader runs. A run that is looked at while it goes (waitQuiet,
  // bytesSoFar) needs a thread of its own. A timed run reads in the thread
  // that calls finish, as a plain read loop does, with no other thread but
  // the feeder: a reader thread started with each run made `cat` of a short
  // listing's bytes 3 to 17 % slower.
  enum class Reader { ownThread, finishingThread };

  // Launches the program and, for Reader::ownThread, starts the reader;
  // false with `error` set.
  bool start(const std::vector<std::string>& argv, const std::string& dir, bool rawSlave,
             const DrainOptions& drain, std::string& error, Reader reader = Reader::ownThread);
  pid_t pid() const { return pid_; }
  std::uint64_t bytesSoFar() const { return bytes_.load(std::memory_order_relaxed); }

  // Types `count` keys once the program has written something (by then it
  // has put the terminal in raw mode, so nothing is echoed or held for a
  // line), from the feeder thread, in blocking 4 KiB writes.
  void typeKeys(std::size_t count);
  std::uint64_t keysTyped() const { return keysTyped_.load(std::memory_order_relaxed); }

  // Waits until output has come and then been still for `quiet`; false when
  // `limit` passes first or the terminal closes.
  bool waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

  // Waits, at most `limit`, until every slave descriptor is closed (killing
  // the child after that), then reaps the child. False, with `failure` set,
  // when the run went wrong.
  bool finish(RunResult& result, std::string& failure, std::chrono::milliseconds limit);

 private:
  void read();
  // Waits until the reader has seen the terminal close; at `limit` kills the
  // child and waits on, and then says so with false.
  bool awaitClose(std::chrono::milliseconds limit);
  // Reads in this thread; at `limit` kills the child and reads on until the
  // terminal closes, and then says so with false.
  bool readWithLimit(std::chrono::milliseconds limit);
  void feed(std::size_t count);
  void joinFeeder();
  // Waits for the feeder to type all it was given, or for the terminal to close.
  void awaitFeeder();
  void stopFeeder();

  pid_t pid_ = -1;
  int master_ = -1;  // blocking, close-on-exec
  DrainOptions drain_;
  Clock::time_point launched_;
  std::thread reader_;
  std::thread feeder_;
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<std::uint64_t> reads_{0};
  std::atomic<std::uint64_t> keysTyped_{0};
  std::atomic<bool> outputBegun_{false};
  std::atomic<bool> feederDone_{false};
  std::atomic<bool> stopFeeding_{false};
  std::mutex mutex_;
  std::condition_variable readerEnded_;
  bool ended_ = false;        // under mutex_: the reader has seen the terminal close
  Clock::time_point closed_;  // under mutex_
  int feedError_ = 0;
  // For a read in the finishing thread: when the run's limit passes, and
  // whether it passed.
  Clock::time_point deadline_ = Clock::time_point::max();
  bool timedOut_ = false;
};

}  // namespace bench
