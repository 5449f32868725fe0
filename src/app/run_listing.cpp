#include "app/run_listing.h"

#include <cstdint>

#include "app/failure_report.h"
#include "console/platform_console.h"
#include "votes/render_vote_record.h"
#include "votes/vote_file.h"

namespace app {
namespace {

using console::Console;
using console::ConsoleStatus;

// The console goes back as the run ends; a failure to put it back is the
// run's failure, reported as any other.
ExitStatus releaseAndEnd(Console& screen, ExitStatus status) {
  if (ConsoleStatus released = screen.release(); !released.ok()) {
    writeFailureReport(released.errorNumber, Check::restoreConsole);
    return released.errorNumber;
  }
  return status;
}

// Blocks that keys typed ahead carried the listing past may still wait in the
// console: the release writes them out first and puts the console back, so
// that the report lands where the listing's cursor stands. A console
// operation that failed has kept none of its output, so nothing is written
// twice. The first failure is the one reported: what fails after it is not
// looked at.
ExitStatus reportFailureAndEnd(Console& screen, int errorNumber, Check check) {
  static_cast<void>(screen.release());
  writeFailureReport(errorNumber, check);
  return errorNumber;
}

// A console operation did not succeed: the break key, or a failure.
ExitStatus endAfterConsole(Console& screen, ConsoleStatus status, Check check) {
  if (status.kind == ConsoleStatus::Kind::breakKey) return releaseAndEnd(screen, kBreakKey);
  return reportFailureAndEnd(screen, status.errorNumber, check);
}

}  // namespace

ExitStatus runListing() {
  Console screen;
  votes::VoteFile file;
  votes::VoteRecord record;
  votes::VoteLines lines;

  if (ConsoleStatus status = screen.start(); !status.ok()) {
    return endAfterConsole(screen, status, Check::consoleSetup);
  }
  if (ConsoleStatus status = screen.clearScreen(); !status.ok()) {
    return endAfterConsole(screen, status, Check::clearScreen);
  }

  // An open that waits (another process's lease, a network file system) is
  // cut short by a signal: the console acts on it as at any of its
  // operations, so a resize is followed, Ctrl-Z stops the program and the
  // break key ends the run, and then the open is made again.
  int opened = file.open();
  while (opened == votes::kOpenInterrupted) {
    if (ConsoleStatus noted = screen.takeNoted(); !noted.ok()) {
      return endAfterConsole(screen, noted, Check::signalDuringOpen);
    }
    opened = file.open();
  }
  if (opened != 0) return releaseAndEnd(screen, kCannotOpenVoteFile);

  // The count is taken once: records the board adds during the listing wait
  // for the next run. It is not cut to 16 bits, so a file of more than
  // 32,767 records is listed whole.
  std::uint64_t count = 0;
  if (int error = file.recordCount(count); error != 0) {
    return reportFailureAndEnd(screen, error, Check::recordCount);
  }
  // One pause a record: the keys typed past the last one are the shell's.
  screen.setPausesToCome(count);

  for (std::uint64_t number = 1; number <= count; ++number) {
    // The records whose pauses the keys already typed will end are read
    // together with this one.
    std::size_t recordsSureToFollow = screen.keysAtHand(votes::kMostRecordsPerRead - 1);
    if (int error = file.readNext(record, recordsSureToFollow); error != 0) {
      return reportFailureAndEnd(screen, error, Check::readRecord);
    }
    votes::renderVoteRecord(record, lines);
    for (const votes::CountedString& line : lines) {
      if (ConsoleStatus status = screen.writeLine(line.view()); !status.ok()) {
        return endAfterConsole(screen, status, Check::writeLine);
      }
    }
    std::uint8_t key = 0;
    if (ConsoleStatus status = screen.readKey(key); !status.ok()) {
      return endAfterConsole(screen, status, Check::readKey);
    }
  }

  if (int error = file.close(); error != 0) {
    return reportFailureAndEnd(screen, error, Check::closeVoteFile);
  }
  if (ConsoleStatus status = screen.flush(); !status.ok()) {
    return endAfterConsole(screen, status, Check::finalOutput);
  }
  return releaseAndEnd(screen, kListingComplete);
}

}  // namespace app
