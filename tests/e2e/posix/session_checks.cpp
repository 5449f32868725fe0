/*
 * Turns what a PtySession reports into GoogleTest results, so that a failed check carries its
 * reason and, where useful, the rows on screen. Checks of a pause work in layers: they wait for
 * the text, then for the program to block on a key, then read the transcript again. A session must
 * have been started before the others can use it. The terminal's modes are read once, without
 * waiting, so that check belongs after the program's end or stop has been seen. The remaining
 * helpers work on files and process limits and need no session.
 */
#include "session_checks.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace e2e {

std::string show(const Rows& rows) {
  std::ostringstream out;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    // The bars make trailing blanks and empty rows visible in a failure message.
    out << "  " << index << ": |" << rows[index] << "|\n";
  }
  return out.str();
}

::testing::AssertionResult startSession(std::unique_ptr<PtySession>& session,
                                        const LaunchOptions& options) {
  std::string error;
  // The assignment destroys a session left from an earlier round, but only after the new one has
  // been started. A null result means failure, with the reason in `error`.
  session = PtySession::start(options, error);
  if (session) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

::testing::AssertionResult shows(PtySession& session, const Rows& expected) {
  // The whole transcript must match, so one row too many fails just as a missing one does.
  if (session.waitFor([&](const PtySession& s) { return s.transcript() == expected; })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected:\n"
                                       << show(expected) << "shown:\n"
                                       << show(session.transcript());
}

::testing::AssertionResult waitsForKey(PtySession& session) {
  using Outcome = PtySession::KeyWait::Outcome;
  PtySession::KeyWait wait = session.waitForKey();
  switch (wait.outcome) {
    case Outcome::waiting: return ::testing::AssertionSuccess();
    case Outcome::ended:
      return ::testing::AssertionFailure() << "ended instead: " << describe(*session.waitExit());
    case Outcome::busy:
      return ::testing::AssertionFailure()
             << "never waited for a key (last seen: " << wait.detail << "); shown:\n"
             << show(session.transcript());
    // Leaves the switch for the return below it, so that a wait that cannot be observed counts as
    // a failure and not as a pass.
    case Outcome::unobservable: break;
  }
  return ::testing::AssertionFailure()
         << "cannot tell whether the program waits for a key: " << wait.detail;
}

::testing::AssertionResult waitsShowing(PtySession& session, const Rows& expected) {
  if (::testing::AssertionResult shown = shows(session, expected); !shown) return shown;
  if (::testing::AssertionResult waiting = waitsForKey(session); !waiting) return waiting;
  // The rows may have matched only in passing. If two rows are expected and the program writes a
  // third before it blocks, the first check passes on two and this one fails on three.
  if (session.transcript() == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "went on past:\n"
                                       << show(expected) << "to:\n"
                                       << show(session.transcript());
}

::testing::AssertionResult waitsAfterRow(PtySession& session, const std::string& lastRow) {
  if (!session.waitFor([&](const PtySession& s) {
        Rows rows = s.transcript();
        // The emptiness test comes first because back() on an empty vector is undefined, and
        // nothing may have been written yet.
        return !rows.empty() && rows.back() == lastRow;
      })) {
    return ::testing::AssertionFailure() << "no pause after \"" << lastRow << "\"; shown:\n"
                                         << show(session.transcript());
  }
  if (::testing::AssertionResult waiting = waitsForKey(session); !waiting) return waiting;
  if (session.transcript().back() != lastRow) {
    return ::testing::AssertionFailure() << "went on past \"" << lastRow << "\"; shown:\n"
                                         << show(session.transcript());
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult endsWith(PtySession& session, ExitStatus expected) {
  // An empty optional means that no exit was seen, which is kept apart from an exit with the wrong
  // status.
  std::optional<ExitStatus> status = session.waitExit();
  if (!status) return ::testing::AssertionFailure() << "still running";
  if (*status != expected) {
    return ::testing::AssertionFailure()
           << describe(*status) << ", expected " << describe(expected) << "; shown:\n"
           << show(session.transcript());
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult modesRestored(const PtySession& session) {
  std::optional<termios> now = session.terminalModes();
  if (!now) return ::testing::AssertionFailure() << "cannot read the terminal's modes";
  if (sameTerminalModes(*now, session.initialModes())) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "left " << describe(*now) << ", found " << describe(session.initialModes());
}

::testing::AssertionResult stoppedWithModesRestored(PtySession& session) {
  std::optional<JobEvent> event = session.waitJobEvent();
  if (!event) return ::testing::AssertionFailure() << "the job-control parent saw nothing";
  if (event->kind != JobEvent::Kind::stopped) {
    return ::testing::AssertionFailure() << "the program did not stop";
  }
  // The signal matters: SIGSTOP cannot be caught, so a program stopped by it has had no chance to
  // put the terminal back.
  if (event->stopSignal != SIGTSTP) {
    return ::testing::AssertionFailure() << "stopped by signal " << event->stopSignal;
  }
  ::testing::AssertionResult restored = modesRestored(session);
  if (!restored) return ::testing::AssertionFailure() << "while stopped: " << restored.message();
  return ::testing::AssertionSuccess();
}

std::string fileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // If the file could not be opened, the first iterator already equals the end iterator and the
  // string is empty.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string systemProgram(const std::string& name) {
  for (const char* directory : {"/usr/bin/", "/bin/"}) {
    std::string path = directory + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

::testing::AssertionResult WatchedFile::watch(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return ::testing::AssertionFailure() << "no file " << path;
  }
  // Set only once stat has succeeded, so a failed first watch leaves the path empty and
  // unchanged() then passes.
  path_ = path;
  bytes_ = fileContents(path);
  modified_ = status.st_mtim;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WatchedFile::unchanged() const {
  if (path_.empty()) return ::testing::AssertionSuccess();
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) {
    return ::testing::AssertionFailure() << path_ << " is gone";
  }
  // Bytes are compared before the time, so that an edit is reported as changed content and not
  // merely as a newer timestamp.
  if (fileContents(path_) != bytes_) {
    return ::testing::AssertionFailure() << "the bytes of " << path_ << " changed";
  }
  // Catches a rewrite with identical bytes. Both fields count, since a rewrite within the same
  // second differs only in tv_nsec.
  if (status.st_mtim.tv_sec != modified_.tv_sec || status.st_mtim.tv_nsec != modified_.tv_nsec) {
    return ::testing::AssertionFailure() << "the modification time of " << path_ << " changed";
  }
  return ::testing::AssertionSuccess();
}

void noCoreFiles() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_CORE, &limit) == 0) {
    // Only the soft limit drops. The hard limit goes back as it was read, so the call needs no
    // privilege.
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &limit);
  }
}

}  // namespace e2e
