// The browser's screen tests: a ProgramTest with helpers to browse a
// directory, date files and find entries on the screen.
#pragma once
#include <string>
#include <string_view>

#include "browser/Listing.h"
#include "browser/browseDirectory.h"
#include "core/text.h"
#include "support/TestProgram.h"

class BrowserTest : public ProgramTest {
 protected:
  using ProgramTest::ProgramTest;

  // Lists the directory of `spec` with the keys pressed so far.
  void browse(std::string_view spec) {
    state.pathParts.spec = std::string(spec);
    run([&] { browseDirectory(program); });
  }
  // Sets a file's modification time to noon of a local date.
  void setDate(std::string_view dosPath, int year, int month, int day);
  // A file of `size` bytes.
  void makeFile(std::string_view dosPath, std::size_t size = 0) {
    writeFile(dosPath, std::string(size, 'x'));
  }
  // The text in the 26 columns of the listing field at a screen place.
  std::string field(int row, int column) const;
  // Whether the field at a screen place is shown as the cursor.
  bool isCursor(int row, int column) const { return screen.cell(row, column).inverted; }
  // The place of the one inverted listing field, as "row,column"; "" when none.
  std::string cursorPlace() const;
};
