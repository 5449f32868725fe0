#include "drained_pty.h"

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "launcher.h"

namespace bench {
namespace {

constexpr std::size_t kKeyChunk = 4096;

IoCounts readIoCounts(pid_t pid) {
  IoCounts counts;
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") counts.rchar = value;
    if (name == "wchar:") counts.wchar = value;
    if (name == "syscr:") counts.syscr = value;
    if (name == "syscw:") counts.syscw = value;
  }
  return counts;
}

// Interrupts a feeder blocked in write(2) once the run is over: a write to
// the master can wait for room that a closed slave never makes.
constexpr int kStopFeederSignal = SIGUSR1;

// Interrupts the read of a run drained in the finishing thread: a timer sends
// it at the run's limit and every 100 ms after, until a read it cuts short
// sees the limit passed. The feeder blocks it, so that it reaches the reader.
constexpr int kRunLimitSignal = SIGALRM;
constexpr std::chrono::milliseconds kRunLimitRepeat{100};

void onlyInterrupt(int) {}

void installInterruptingHandlers() {
  struct sigaction action {};
  action.sa_handler = onlyInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the write or read returns EINTR
  ::sigaction(kStopFeederSignal, &action, nullptr);
  ::sigaction(kRunLimitSignal, &action, nullptr);
}

timeval timevalOf(std::chrono::milliseconds time) {
  return {static_cast<time_t>(time.count() / 1000),
          static_cast<suseconds_t>(time.count() % 1000 * 1000)};
}

}  // namespace

pid_t startOnPty(const std::vector<std::string>& argv, const std::string& dir, bool rawSlave,
                 int& master, std::string& error) {
  test_support::ExecPlan plan;
  plan.argv = argv;
  plan.searchPath = true;
  plan.workingDirectory = dir;
  // The master stays in the kernel's raw mode: setting modes on the master
  // would set the slave's, under the program's feet.
  return test_support::startOnPty(plan, {kPtyRows, kPtyColumns, rawSlave}, master, error);
}

std::string DrainOptions::describe() const {
  std::string text = std::to_string(readBytes / 1024) + " KiB reads";
  if (pauseAfterRead.count() > 0) {
    text += ", " + std::to_string(pauseAfterRead.count()) + " us sleep after each";
  }
  return text;
}

DrainedPty::~DrainedPty() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  if (reader_.joinable()) reader_.join();
  stopFeeder();
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  if (master_ >= 0) ::close(master_);
}

bool DrainedPty::start(const std::vector<std::string>& argv, const std::string& dir, bool rawSlave,
                       const DrainOptions& drain, std::string& error, Reader reader) {
  static const bool handlerInstalled = (installInterruptingHandlers(), true);
  (void)handlerInstalled;
  drain_ = drain;
  launched_ = Clock::now();
  pid_ = startOnPty(argv, dir, rawSlave, master_, error);
  if (pid_ < 0) return false;
  if (reader == Reader::ownThread) reader_ = std::thread(&DrainedPty::read, this);
  return true;
}

// The whole of the drain: a read, two counts kept in registers and published
// with plain stores, and the first output's signal to the feeder. The capture
// and the sleep are for the untimed and the deliberately slow runs.
void DrainedPty::read() {
  // On a cache line: the kernel's copy into a buffer 8 to 24 bytes past one
  // (where new[] may put it) runs at a fifth of the speed.
  constexpr std::size_t kCacheLine = 64;
  std::vector<unsigned char> storage(drain_.readBytes + kCacheLine);
  void* aligned = storage.data();
  std::size_t room = storage.size();
  auto* buffer =
      static_cast<unsigned char*>(std::align(kCacheLine, drain_.readBytes, aligned, room));
  std::uint64_t bytes = 0;
  std::uint64_t reads = 0;
  for (;;) {
    ssize_t got = ::read(master_, buffer, drain_.readBytes);
    if (got > 0) {
      auto size = static_cast<std::size_t>(got);
      bytes += size;
      ++reads;
      bytes_.store(bytes, std::memory_order_relaxed);
      if (reads == 1) {
        outputBegun_.store(true);
        outputBegun_.notify_all();
      }
      if (drain_.capture != nullptr) {
        drain_.capture->append(reinterpret_cast<const char*>(buffer), size);
      }
      if (drain_.pauseAfterRead.count() > 0) std::this_thread::sleep_for(drain_.pauseAfterRead);
      continue;
    }
    if (got < 0 && errno == EINTR) {
      if (!timedOut_ && Clock::now() >= deadline_) {
        timedOut_ = true;
        ::kill(pid_, SIGKILL);
      }
      continue;
    }
    // EIO (or end of file) on the master: every slave descriptor is closed.
    break;
  }
  Clock::time_point now = Clock::now();
  reads_.store(reads, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = now;
  ended_ = true;
  // A feeder waiting for the first output waits no more.
  outputBegun_.store(true);
  outputBegun_.notify_all();
  readerEnded_.notify_all();
}

void DrainedPty::feed(std::size_t count) {
  struct Done {
    std::atomic<bool>& flag;
    ~Done() { flag.store(true); }
  } done{feederDone_};
  sigset_t runLimit;
  sigemptyset(&runLimit);
  sigaddset(&runLimit, kRunLimitSignal);
  ::pthread_sigmask(SIG_BLOCK, &runLimit, nullptr);
  outputBegun_.wait(false);
  const std::string keys(kKeyChunk, 'x');
  while (count > 0) {
    std::size_t chunk = std::min(count, keys.size());
    ssize_t put = ::write(master_, keys.data(), chunk);
    if (put < 0 && errno == EINTR) {
      if (stopFeeding_.load()) return;
      continue;
    }
    // EIO: the terminal is hung up, and the reader sees it too.
    if (put <= 0) {
      if (errno != EIO) feedError_ = errno;
      return;
    }
    keysTyped_.fetch_add(static_cast<std::uint64_t>(put), std::memory_order_relaxed);
    count -= static_cast<std::size_t>(put);
  }
}

void DrainedPty::joinFeeder() {
  if (feeder_.joinable()) feeder_.join();
  feederDone_.store(false);
  stopFeeding_.store(false);
}

void DrainedPty::awaitFeeder() {
  while (feeder_.joinable() && !feederDone_.load()) {
    {
      // A write to the master never fails once the slave is closed: it
      // waits for room that nobody makes.
      std::lock_guard<std::mutex> lock(mutex_);
      if (ended_) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stopFeeder();
}

void DrainedPty::stopFeeder() {
  if (!feeder_.joinable()) return;
  stopFeeding_.store(true);
  while (!feederDone_.load()) {
    ::pthread_kill(feeder_.native_handle(), kStopFeederSignal);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  joinFeeder();
}

void DrainedPty::typeKeys(std::size_t count) {
  awaitFeeder();
  feeder_ = std::thread(&DrainedPty::feed, this, count);
}

bool DrainedPty::waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  constexpr std::chrono::milliseconds kStep{10};
  Clock::time_point giveUp = Clock::now() + limit;
  std::uint64_t seen = bytesSoFar();
  Clock::time_point lastChange = Clock::now();
  while (Clock::now() < giveUp) {
    std::this_thread::sleep_for(kStep);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ended_) return false;
    }
    std::uint64_t now = bytesSoFar();
    if (now != seen) {
      seen = now;
      lastChange = Clock::now();
    } else if (now > 0 && Clock::now() - lastChange >= quiet) {
      return true;
    }
  }
  return false;
}

bool DrainedPty::awaitClose(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto ended = [&] { return ended_; };
  if (readerEnded_.wait_for(lock, limit, ended)) return true;
  ::kill(pid_, SIGKILL);
  readerEnded_.wait(lock, ended);
  return false;
}

bool DrainedPty::readWithLimit(std::chrono::milliseconds limit) {
  itimerval timer{timevalOf(kRunLimitRepeat), timevalOf(limit)};
  deadline_ = Clock::now() + limit;
  ::setitimer(ITIMER_REAL, &timer, nullptr);
  read();
  itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  return !timedOut_;
}

bool DrainedPty::finish(RunResult& result, std::string& failure, std::chrono::milliseconds limit) {
  bool closedInTime = true;
  if (reader_.joinable()) {
    closedInTime = awaitClose(limit);
    reader_.join();
  } else {
    closedInTime = readWithLimit(limit);
  }
  stopFeeder();

  // Ended but not yet reaped, so that its counts can still be read.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) break;
  }
  result.io = readIoCounts(pid_);
  while (::wait4(pid_, &result.waitStatus, 0, &result.usage) < 0) {
    if (errno != EINTR) {
      failure = std::string("wait4: ") + std::strerror(errno);
      return false;
    }
  }
  pid_ = -1;
  ::close(master_);
  master_ = -1;

  result.seconds = std::chrono::duration<double>(closed_ - launched_).count();
  result.bytes = bytesSoFar();
  result.reads = reads_.load();
  if (!closedInTime) {
    failure = "the terminal was still open after " + std::to_string(limit.count()) + " ms";
    return false;
  }
  if (feedError_ != 0) {
    failure = std::string("typing keys: ") + std::strerror(feedError_);
    return false;
  }
  return true;
}

}  // namespace bench
