// The program's whole run: clear the screen, list every record of the vote
// file with a pause for a key after each, and end with an exit status.
#pragma once

#include "app/exit_status.h"

namespace app {

ExitStatus runListing();

}  // namespace app
