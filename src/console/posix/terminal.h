// A terminal: its descriptor, its saved settings, raw mode.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>

namespace console {

// The keyboard and screen of the process: its controlling terminal, whatever
// standard input and output were redirected to.
inline constexpr const char* kControllingTerminal = "/dev/tty";

// The console's owner closes it as it releases the console, after putting
// the signals back; nothing closes it on its own.
class Terminal {
 public:
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Opens the terminal at `path` and saves its settings. Returns 0 or an errno.
  [[nodiscard]] int open(const char* path);
  // Takes over `fd`, an open terminal, and saves its settings; it is closed
  // with the terminal. Started in the background, the process first waits,
  // stopped, until it is in the foreground (stopUntilForeground). Returns 0
  // or an errno (and then `fd` is closed).
  [[nodiscard]] int adopt(int fd);
  // Raw mode: no echo, no line editing, no input or output processing,
  // Ctrl-S and Ctrl-Q as keys; Ctrl-C, Ctrl-Z and Ctrl-\ make the break key,
  // the suspend and the quit signals, whatever the saved settings have for
  // them. Input already typed is kept. Returns 0 or an errno.
  [[nodiscard]] int enterRawMode();
  // Puts the saved settings back. Returns 0 or an errno.
  [[nodiscard]] int restore();
  // Restores the settings when they were changed, then closes the terminal.
  // Returns 0 or the errno of the first step that failed.
  [[nodiscard]] int close();

  // Writes what the terminal takes now, without waiting: the count written,
  // or -1 with errno (EAGAIN when it takes nothing for the moment).
  [[nodiscard]] ssize_t writeSome(const char* bytes, std::size_t count) const;

  int fd() const { return fd_; }
  const termios* saved() const { return &saved_; }
  // The screen's width in columns; 80 when the terminal does not say.
  int columns() const;

 private:
  int fd_ = -1;
  int savedFlags_ = 0;
  bool raw_ = false;
  termios saved_{};
};

}  // namespace console
