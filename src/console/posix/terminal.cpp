#include "console/posix/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "console/posix/signals.h"
#include "system/posix/retry.h"

namespace console {
namespace {

constexpr int kDefaultColumns = 80;

// The PC's keys for the break key, suspending and quitting: Ctrl-C, Ctrl-Z
// and Ctrl-\, whatever the user's own characters for them are.
constexpr cc_t kBreakKeyByte = 0x03;
constexpr cc_t kSuspendByte = 0x1A;
constexpr cc_t kQuitByte = 0x1C;

termios rawSettings(const termios& saved) {
  termios raw = saved;
  // Every byte typed arrives once and as it is: no break or parity marks, no
  // eighth bit stripped, no carriage return or line feed turned into the
  // other, Ctrl-S and Ctrl-Q as keys.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // Keep ISIG for the break key; NOFLSH keeps typed-ahead keys and pending
  // output when a signal key is pressed: the console discards input itself.
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VINTR] = kBreakKeyByte;
  raw.c_cc[VSUSP] = kSuspendByte;
  raw.c_cc[VQUIT] = kQuitByte;
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

int setModes(int fd, const termios& modes) {
  // TCSANOW, not TCSAFLUSH: keys typed before the start end the first pauses,
  // and a terminal that takes no output must not hold up the change. POSIX
  // lets tcsetattr succeed when it made any of the changes; every flag here
  // is POSIX's own, which the terminals of Linux, the BSDs and macOS all take.
  if (sys::retryInterrupted([&] { return ::tcsetattr(fd, TCSANOW, &modes); }) != 0) {
    return errno;
  }
  return 0;
}

}  // namespace

int Terminal::open(const char* path) {
  int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  return adopt(fd);
}

int Terminal::adopt(int fd) {
  // The settings to put back are the foreground's: read from the background
  // they would be the shell's line editor's, still holding the terminal.
  if (int error = stopUntilForeground(fd); error != 0) {
    ::close(fd);
    return error;
  }
  int flags = ::fcntl(fd, F_GETFL);
  // Writes never block: a terminal that stops taking output is waited for
  // in poll, where a noted break key or Ctrl-Z wakes the console.
  if (flags < 0 || ::tcgetattr(fd, &saved_) != 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  savedFlags_ = flags;
  return 0;
}

int Terminal::enterRawMode() {
  if (int error = setModes(fd_, rawSettings(saved_)); error != 0) return error;
  raw_ = true;
  return 0;
}

int Terminal::restore() {
  if (!raw_) return 0;
  if (int error = setModes(fd_, saved_); error != 0) return error;
  raw_ = false;
  return 0;
}

int Terminal::close() {
  if (fd_ < 0) return 0;
  int error = restore();
  // An adopted descriptor may share its flags with others: they are put back.
  if (::fcntl(fd_, F_SETFL, savedFlags_) != 0 && error == 0) error = errno;
  // POSIX leaves open whether a close that a signal interrupts released the
  // descriptor; Linux, the BSDs and macOS release it.
  if (::close(fd_) != 0 && errno != EINTR && error == 0) error = errno;
  fd_ = -1;
  raw_ = false;
  return error;
}

ssize_t Terminal::writeSome(const char* bytes, std::size_t count) const {
  return ::write(fd_, bytes, count);
}

// TIOCGWINSZ is no POSIX call before tcgetwinsize (POSIX.1-2024), which
// macOS and OpenBSD lack; Linux, macOS and the BSDs all have the ioctl (tty(4)).
int Terminal::columns() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultColumns;
  return size.ws_col;
}

}  // namespace console
