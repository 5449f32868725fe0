// The controlling terminal: its descriptor, its saved settings, raw mode.
#pragma once

#include <termios.h>

namespace console {

class Terminal {
 public:
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() { close(); }

  // Opens /dev/tty and saves its settings. Returns 0 or an errno.
  int open();
  // Raw mode: no echo, no line editing, no output processing, Ctrl-S and
  // Ctrl-Q as keys; Ctrl-C, Ctrl-Z and Ctrl-\ still make signals. Input
  // already typed is kept. Returns 0 or an errno.
  int enterRawMode();
  // Puts the saved settings back. Returns 0 or an errno.
  int restore();
  // Restores the settings when they were changed, then closes the terminal.
  void close();

  int fd() const { return fd_; }
  const termios* saved() const { return &saved_; }
  // The screen's width in columns; 80 when the terminal does not say.
  int columns() const;

 private:
  int fd_ = -1;
  bool raw_ = false;
  termios saved_{};
};

}  // namespace console
