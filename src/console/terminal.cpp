#include "console/terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace console {
namespace {

constexpr int kDefaultColumns = 80;

termios rawSettings(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // Keep ISIG for the break key; NOFLSH keeps typed-ahead keys and pending
  // output when a signal key is pressed: the console discards input itself.
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

int Terminal::open() {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (::tcgetattr(fd, &saved_) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

int Terminal::enterRawMode() {
  termios raw = rawSettings(saved_);
  // TCSANOW, not TCSAFLUSH: keys typed before the start end the first pauses.
  while (::tcsetattr(fd_, TCSANOW, &raw) != 0) {
    if (errno != EINTR) return errno;
  }
  raw_ = true;
  return 0;
}

int Terminal::restore() {
  if (!raw_) return 0;
  while (::tcsetattr(fd_, TCSANOW, &saved_) != 0) {
    if (errno != EINTR) return errno;
  }
  raw_ = false;
  return 0;
}

void Terminal::close() {
  if (fd_ < 0) return;
  restore();
  ::close(fd_);
  fd_ = -1;
}

int Terminal::columns() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultColumns;
  return size.ws_col;
}

}  // namespace console
