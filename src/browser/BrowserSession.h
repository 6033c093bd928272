// One call of the browser in list mode: the listing and the view over it.
// Lives only during the call.
#pragma once
#include <cstddef>
#include <cstdint>

#include "browser/Listing.h"
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::browser {

// What the key loop does after a key.
enum class BrowseStep {
  Keys,     // read the next key
  Redraw,   // draw the screen anew from the listing, cursor on entry 0
  Rebuild,  // list the directory of `pathParts.spec` again
  Dialog,   // the directory dialog
  Leave,    // return to the caller
};

struct BrowserSession {
  explicit BrowserSession(Program& p) : program(p) {}

  Program& program;
  Listing listing;
  DetailLookup details;  // where sizes and times of the listing's entries are looked up
  // The entries from here on are not sorted yet: the first screen is shown
  // before they are (SIZE_MAX: all are in order).
  std::size_t unsortedFrom = SIZE_MAX;
  std::int64_t cursor = 0;  // the entry under the cursor; -1 is the directory line
  std::int64_t firstColumn = 0;

  int rowsPerColumn() const { return program.state.screenRows - 5; }
  std::int64_t count() const { return static_cast<std::int64_t>(listing.size()); }
  bool onDirectoryLine() const { return cursor < 0; }
  // The entry under the cursor, or nothing on the directory line or in an empty listing.
  ListingEntry* current() {
    return cursor >= 0 && cursor < count() ? &listing[static_cast<std::size_t>(cursor)] : nullptr;
  }
};

}  // namespace mavrino::browser
