// Lists a vote file whole, however large, on a pseudo-terminal of its own, as
// a user holding a key down would: the check that a 32-bit build lists a
// file past 4 GiB as the 64-bit build does (.ci/arch.sh) runs it on both.
//
//   list_whole DIR PROGRAM
//
// runs PROGRAM (votelist, or a wrapper that starts it) in DIR on an 80x25
// pty, types a key for each pause as the blocks come, and prints
//
//   blocks N          the blocks written (their "Name: " rows)
//   bytes N           every byte the terminal was given
//   checksum HEX      their FNV-1a
//   end exit status N (or killed by signal N)
//   row NN |TEXT|     the 25 rows of the screen at the end, through libvterm
//
// It exits 0 once the program has ended, whatever its status, and 1 when it
// could not be started or was still running after ten minutes.
//
// Nothing here grows with the listing: blocks are counted and bytes summed
// as they come, and only the last part of the output is kept. The screen at
// the end is that part given to a fresh screen from the start of a line:
// after its first clear the listing writes only text, carriage returns and
// line feeds, so a screen that is given more rows than it has shows the same
// whatever came before them.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "launcher.h"
#include "pty_session.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr e2e::TerminalSize kSize{25, 80};
// Keys typed ahead of the blocks seen, well below the 4 KiB the terminal's
// input queue holds, so that a key is always there at a pause.
constexpr std::size_t kKeysAhead = 1024;
// The output kept for the screen at the end: many times 25 rows of 80 glyphs.
constexpr std::size_t kTailBytes = 64 * 1024;
constexpr auto kLongest = std::chrono::minutes(10);
constexpr std::string_view kNameLabel = "Name: ";

// What the listing has shown so far.
class Watch {
 public:
  void take(std::string_view bytes) {
    for (char byte : bytes) {
      checksum_ = (checksum_ ^ static_cast<unsigned char>(byte)) * 0x100000001B3u;
    }
    bytes_ += bytes.size();
    // A label may be cut between two reads: the end of the last read is
    // looked at again with this one.
    carried_.append(bytes);
    for (std::size_t at = 0; (at = carried_.find(kNameLabel, at)) != std::string::npos;
         at += kNameLabel.size()) {
      ++blocks_;
    }
    carried_.erase(0, carried_.size() - std::min(carried_.size(), kNameLabel.size() - 1));
    tail_.append(bytes);
    if (tail_.size() > 2 * kTailBytes) tail_.erase(0, tail_.size() - kTailBytes);
  }

  std::uint64_t blocks() const { return blocks_; }
  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t checksum() const { return checksum_; }

  // The screen as the output leaves it.
  std::vector<std::string> screen() const {
    std::string_view shown = tail_;
    if (bytes_ > tail_.size()) {
      std::size_t lineStart = shown.find("\r\n");
      shown.remove_prefix(lineStart == std::string_view::npos ? shown.size() : lineStart + 2);
    }
    return e2e::PtySession::rowsShownAfter(shown, kSize);
  }

 private:
  std::uint64_t blocks_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t checksum_ = 0xCBF29CE484222325u;
  std::string carried_;
  std::string tail_;
};

// Reads what the master has and types the keys the blocks seen call for,
// until the program's end closes the terminal; false at the time limit.
bool listToTheEnd(int master, Watch& watch) {
  std::vector<char> buffer(64 * 1024);
  std::uint64_t typed = 0;
  const std::string keys(256, 'x');
  for (Clock::time_point deadline = Clock::now() + kLongest; Clock::now() < deadline;) {
    bool typeMore = typed < watch.blocks() + kKeysAhead;
    pollfd ready{master, static_cast<short>(POLLIN | (typeMore ? POLLOUT : 0)), 0};
    if (::poll(&ready, 1, 1000) < 0 && errno != EINTR) return false;
    if ((ready.revents & POLLOUT) != 0 && typeMore) {
      ssize_t written = ::write(master, keys.data(), keys.size());
      if (written > 0) typed += static_cast<std::uint64_t>(written);
    }
    if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    ssize_t got = ::read(master, buffer.data(), buffer.size());
    if (got > 0) {
      watch.take({buffer.data(), static_cast<std::size_t>(got)});
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      return true;  // EIO: the program, the terminal's last user, has gone
    }
  }
  return false;
}

// Starts the program on a terminal with the kernel's usual settings but echo:
// the keys typed ahead of the last pause are still there when the program
// puts the terminal back as it found it, and must not show then.
pid_t startWithoutEcho(const test_support::ExecPlan& plan, int& master, std::string& error) {
  test_support::Launcher launcher;
  if (!launcher.prepare(plan, error)) return -1;
  pid_t child = launcher.forkOnPty({kSize.rows, kSize.columns, false}, master, error);
  if (child == 0) launcher.exec();
  if (child < 0) return -1;
  termios modes{};
  int failed = 0;
  if (::tcgetattr(master, &modes) != 0) failed = errno;
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  if (failed == 0 && ::tcsetattr(master, TCSANOW, &modes) != 0) failed = errno;
  if (failed == 0 && ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
    failed = errno;
  }
  if (failed == 0) failed = launcher.release();
  if (failed == 0) return child;
  error = std::string("starting ") + plan.argv[0] + ": " + std::strerror(failed);
  ::kill(child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  ::close(master);
  return -1;
}

std::string describeEnd(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: list_whole DIR PROGRAM\n");
    return 2;
  }
  test_support::ExecPlan plan;
  plan.argv = {argv[2]};
  plan.workingDirectory = argv[1];
  int master = -1;
  std::string error;
  pid_t child = startWithoutEcho(plan, master, error);
  if (child < 0) {
    std::fprintf(stderr, "list_whole: %s\n", error.c_str());
    return 1;
  }

  Watch watch;
  bool ended = listToTheEnd(master, watch);
  if (!ended) {
    std::fprintf(stderr, "list_whole: still running after %" PRIu64 " blocks\n", watch.blocks());
    ::kill(child, SIGKILL);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(master);

  std::printf("blocks %" PRIu64 "\nbytes %" PRIu64 "\nchecksum %016" PRIx64 "\nend %s\n",
              watch.blocks(), watch.bytes(), watch.checksum(), describeEnd(status).c_str());
  std::vector<std::string> rows = watch.screen();
  for (std::size_t index = 0; index < rows.size(); ++index) {
    std::printf("row %02zu |%s|\n", index, rows[index].c_str());
  }
  return ended ? 0 : 1;
}
