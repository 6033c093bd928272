/*
 * Compares whole screen rows with the expected text, which fixes the columns for names, sizes and
 * dates as well as the two command rows at the bottom. Files get set sizes and dates first, so the
 * rows are the same on each run. The second fixture repeats the layout on a screen of 50 rows,
 * where the columns are longer.
 */
#include <regex>

#include "BrowserTest.h"

namespace {

class ListingLayoutTest : public BrowserTest {};

TEST_F(ListingLayoutTest, ShowsDirectoriesSizesAndDatesInTheirColumns) {
  makeDir("C:\\MAIL\\OLD");
  makeDir("C:\\MAIL\\ARCHIVE");
  makeFile("C:\\MAIL\\SMALL.TXT", 999999);
  makeFile("C:\\MAIL\\BIG.TXT", 1000000);
  makeFile("C:\\MAIL\\EMPTY", 0);
  setDate("C:\\MAIL\\SMALL.TXT", 2024, 3, 5);
  setDate("C:\\MAIL\\BIG.TXT", 1999, 12, 31);
  setDate("C:\\MAIL\\EMPTY", 2000, 1, 1);
  browse("C:\\MAIL\\NEWS.TXT");

  // The free space depends on the machine, so only its form is checked.
  EXPECT_TRUE(std::regex_match(row(2), std::regex("  \\d+  bytes free on C:")));
  EXPECT_EQ(row(3), " Directory: C:\\MAIL\\");
  EXPECT_EQ(row(4), "ARCHIVE       [DIR]");
  EXPECT_EQ(row(5), "OLD           [DIR]");
  EXPECT_EQ(row(6), ".             [DIR]");
  EXPECT_EQ(row(7), "..            [DIR]");
  // 1000000 bytes are 976.6 units of 1024, shown cut off as 976k, while 999999 still fits as plain
  // digits. Dates are day, month and year with two digits each.
  EXPECT_EQ(row(8), "BIG.TXT        976k 311299");
  EXPECT_EQ(row(9), "EMPTY             0 010100");
  EXPECT_EQ(row(10), "SMALL.TXT    999999 050324");
  EXPECT_EQ(row(24),
            " F4:copy    F5:edit    F6:kill    F7:rename    F8:sort    F9:print   [ESC]:exit");
  EXPECT_EQ(row(25),
            " F1: Header: OFF   F2: File Type: News/Mail (regular format)"
            "    Select:[ENTER]");
  EXPECT_EQ(screen.invertedRows(), (std::vector<int>{2, 24}));
  EXPECT_EQ(cursorPlace(), "4,1");  // the cursor starts on entry 0
  // The listing shows every entry, whatever name the caller gave.
  EXPECT_EQ(state.pathParts.spec, "C:\\MAIL\\*.*");
}

TEST_F(ListingLayoutTest, LongNamesKeepTheLayoutAndTheirFullName) {
  makeFile("D:\\a very long name.text", 5);
  makeFile("D:\\exactly12.ab", 5);
  makeFile("D:\\größendatei.txt", 7);
  setDate("D:\\a very long name.text", 2024, 1, 2);
  setDate("D:\\exactly12.ab", 2024, 1, 2);
  setDate("D:\\größendatei.txt", 2024, 1, 2);
  press({"Enter"});
  browse("D:\\");
  // A name has 12 columns: a longer one shows 11 characters and "~", and exactly12.ab just fits.
  // The count goes by characters, not bytes, so the 11 letters of "größendatei" all stay although
  // they take 13 bytes in UTF-8.
  EXPECT_EQ(row(4), "a very long~      5 020124");
  EXPECT_EQ(row(5), "exactly12.ab      5 020124");
  EXPECT_EQ(row(6), "größendatei~      7 020124");
  EXPECT_EQ(state.pathParts.spec, "D:\\a very long name.text");
}

TEST_F(ListingLayoutTest, SizeTextsStayWithinSixColumns) {
  // Each unit is used as long as the text fits. 102399999 bytes are 99999k, but one byte more
  // makes 100000k, which is seven columns, so it becomes 97M.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},           {999999, "999999"},
      {1000000, "976k"},  {102399999, "99999k"},
      {102400000, "97M"}, {5LL * 1024 * 1024 * 1024 * 1024, "5120G"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(sizeText(size), text) << size;
}

TEST_F(ListingLayoutTest, OptionLineFollowsTheFormatAndTheSeriesPattern) {
  struct Case {
    const char* format;
    const char* spec;
    const char* text;
  };
  // The position of the 1 in the format string selects the file type. For a series, the extension
  // of a plain name gives way to "*", as LOADFILE.001 turns into LOADFILE.*.
  const Case cases[] = {
      {"0100", "C:\\MAIL\\", "eMail-File/force separation"},
      {"0010", "C:\\MAIL\\", "File-series: *.* (all)"},
      {"0010", "C:\\MAIL\\*.TXT", "File-series: *.TXT"},
      {"0010", "C:\\MAIL\\LOADFILE.001", "File-series: LOADFILE.*"},
      {"0001", "C:\\MAIL\\", "Html / ASCII"},
  };
  makeDir("C:\\MAIL");
  for (const auto& c : cases) {
    setFormat(state, c.format);
    state.showFullHeader = 1;
    browse(c.spec);
    EXPECT_EQ(bottom().substr(0, 34), " F1: Header: ON    F2: File Type: ");
    // The file type is padded to a fixed width so that "Select:" stays at the same column whatever
    // the text.
    EXPECT_EQ(trimRight(bottom().substr(34, 29)), c.text) << c.spec;
    EXPECT_EQ(bottom().substr(64), "Select:[ENTER]");
  }
}

TEST_F(ListingLayoutTest, NamesThatAreNotUtf8AreShownAsCodePage437) {
  // The lone byte 0x82 is not valid UTF-8; in code page 437 it is "é".
  makeFile(std::string("D:\\caf\x82.txt"), 1);
  setDate(std::string("D:\\caf\x82.txt"), 2024, 1, 2);
  browse("D:\\");
  EXPECT_EQ(row(4), "café.txt          1 020124");
}

}  // namespace

namespace {

class TallListingTest : public BrowserTest {
 protected:
  // The screen height is given to the fixture and to the browser's state, and the two must agree.
  TallListingTest() : BrowserTest(50) { state.screenRows = 50; }
};

TEST_F(TallListingTest, FiftyRowsHoldFortyFiveEntriesPerColumn) {
  for (int i = 0; i < 136; ++i) makeFile("D:\\F" + std::to_string(1000 + i));
  // Rows 4 to 48 hold 45 entries. End reaches entry 44 and two Rights add 90, giving 134, the last
  // of the 135 places. Entry 135 needs the listing to scroll by one column.
  press({"End", "Right", "Right"});
  browse("D:\\");
  EXPECT_EQ(row(48).substr(0, 5), "F1044");
  EXPECT_EQ(row(48).substr(54, 5), "F1134");
  EXPECT_EQ(cursorPlace(), "48,55");
  EXPECT_EQ(row(49).substr(0, 8), " F4:copy");
  EXPECT_EQ(row(50).substr(0, 13), " F1: Header: ");
  press({"End", "Right", "Right", "Down"});
  browse("D:\\");
  EXPECT_EQ(row(4).substr(0, 5), "F1045");
  EXPECT_EQ(cursorPlace(), "4,55");
}

}  // namespace
