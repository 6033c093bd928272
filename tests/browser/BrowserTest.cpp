/*
 * Gives the browser tests fixed file dates and reads listing fields back from the screen cells, by
 * their text or by their inversion.
 */
#include "BrowserTest.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "core/namespaces.h"
#include "core/text.h"

using namespace mavrino;
using namespace mavrino::layers;

void BrowserTest::setDate(std::string_view dosPath, int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  // With -1, mktime itself works out whether summer time applies, so the hour stays local noon.
  tm.tm_isdst = -1;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::mktime(&tm);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, host(dosPath).c_str(), times, 0), 0);
}

std::string BrowserTest::field(int row, int column) const {
  std::u32string cells;
  for (int c = column; c < column + 26 && c <= Screen::columns; ++c)
    cells += screen.cell(row, c).ch;
  std::string out;
  for (char32_t ch : cells)
    if (ch != 0) appendUtf8(out, ch);
  return trimRight(out);
}

std::string BrowserTest::cursorPlace() const {
  std::string found;
  for (int r = 4; r <= state.screenRows - 2; ++r) {
    // Fields start 27 columns apart. A second inverted one joins the answer, as in "4,1 5,1", so a
    // comparison with one place fails.
    for (int c : {1, 28, 55}) {
      if (screen.cell(r, c).inverted)
        found += (found.empty() ? "" : " ") + std::to_string(r) + "," + std::to_string(c);
    }
  }
  return found;
}
