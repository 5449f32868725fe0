// votelist.com: shows the candidates of a BBS vote file, NUVVOTES.DAT in the
// current directory, one at a time, and waits for a key after each.
//
// The run has put every vector back by the time it returns; the process
// ends with int 21h AH=4Ch and the run's status, which ERRORLEVEL shows.
#include <cstdint>

#include "app/failure_location.h"
#include "app/run_listing.h"
#include "system/dos/dos_calls.h"

// The start-up code writes the report of too little memory by hand.
static_assert(app::locationOf(app::Check::programMemory) == app::FailureLocation{0x0003, 0x0020});

int main() {
  app::ExitStatus status = app::runListing();
  sys::dos::exitProcess(static_cast<std::uint8_t>(status & 0xFF));
}
