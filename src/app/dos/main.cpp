// votelist.com: shows the candidates of a BBS vote file, NUVVOTES.DAT in the
// current directory, one at a time, and waits for a key after each.
//
// The run has put every vector back by the time it returns; the process
// ends with int 21h AH=4Ch and the run's status, which ERRORLEVEL shows.
#include <cstdint>

#include "app/run_listing.h"

int main() {
  app::ExitStatus status = app::runListing();
  asm volatile("int $0x21" : : "a"(std::uint16_t(0x4C00 | (status & 0xFF))));
  __builtin_unreachable();
}
