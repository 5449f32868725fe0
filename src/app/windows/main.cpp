// votelist: shows the candidates of a BBS vote file, NUVVOTES.DAT in the
// current directory, one at a time, and waits for a key after each.

#include "app/run_listing.h"

int main() { return app::runListing(); }
