// A program on a pty with the benchmark's drain on the master side: reader
// threads that do nothing but read(2) into one buffer and count (and, with one
// reader, hash) the bytes, and a key feeder on a thread of its own.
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
  int readers = 1;
  // A sleep after every read: a deliberately slow drain.
  std::chrono::microseconds pauseAfterRead{0};
  // Keeps every byte; for the capture run only, never a timed one.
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
  std::uint64_t hash = 0;  // of the bytes in order; 0 with more than one reader
  IoCounts io;
};

// A hash of a byte stream, eight bytes at a step, the same however the stream
// is cut into reads.
class StreamHash {
 public:
  void add(const unsigned char* bytes, std::size_t size);
  std::uint64_t value() const;

 private:
  void mix(std::uint64_t word);
  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
  std::uint64_t pending_ = 0;
  unsigned pendingBytes_ = 0;
  std::uint64_t total_ = 0;
};

class DrainedPty {
 public:
  DrainedPty() = default;
  DrainedPty(const DrainedPty&) = delete;
  DrainedPty& operator=(const DrainedPty&) = delete;
  ~DrainedPty();  // a child still running is killed and reaped

  // Launches the program and starts the readers; false with `error` set.
  bool start(const std::vector<std::string>& argv, const std::string& dir, bool rawSlave,
             const DrainOptions& drain, std::string& error);
  pid_t pid() const { return pid_; }
  std::uint64_t bytesSoFar() const { return bytes_.load(std::memory_order_relaxed); }

  // Types `count` keys once the program has written something (by then it
  // has put the terminal in raw mode, so nothing is echoed or held for a
  // line), from the feeder thread, in blocking 4 KiB writes.
  void typeKeys(std::size_t count);
  // Types keys without end until `until`.
  void typeKeysUntil(Clock::time_point until);
  // The break key.
  void typeBreak();
  std::uint64_t keysTyped() const { return keysTyped_.load(std::memory_order_relaxed); }

  // Waits until output has come and then been still for `quiet`; false when
  // `limit` passes first or the terminal closes.
  bool waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

  // Waits, at most `limit`, until every slave descriptor is closed (killing
  // the child after that), then reaps the child. False, with `failure` set,
  // when the run went wrong.
  bool finish(RunResult& result, std::string& failure, std::chrono::milliseconds limit);

 private:
  void read(std::size_t reader);
  void feed(std::size_t count, Clock::time_point until, char key);
  void joinFeeder();
  // Waits for the feeder to type all it was given, or for the terminal to close.
  void awaitFeeder();
  void stopFeeder();

  pid_t pid_ = -1;
  int master_ = -1;  // blocking, close-on-exec
  DrainOptions drain_;
  Clock::time_point launched_;
  std::vector<std::thread> readers_;
  std::thread feeder_;
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<std::uint64_t> reads_{0};
  std::atomic<std::uint64_t> keysTyped_{0};
  std::atomic<bool> outputBegun_{false};
  std::atomic<bool> feederDone_{false};
  std::atomic<bool> stopFeeding_{false};
  std::mutex mutex_;
  std::condition_variable readerEnded_;
  std::size_t readersEnded_ = 0;  // under mutex_
  Clock::time_point closed_;      // under mutex_
  StreamHash hash_;               // the one reader's
  int feedError_ = 0;
};

}  // namespace bench
