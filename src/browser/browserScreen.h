// Drawing the browser screen: free space, directory line, the listing in
// three columns, the F-key bar and the option line; the cursor and its moves.
#pragma once
#include <cstdint>
#include <string>

#include "browser/BrowserSession.h"
#include "core/namespaces.h"

namespace mavrino::browser {

// The whole screen from the current listing, as the view stands.
void drawBrowserScreen(const BrowserSession& session);
// The view back at the first entry, the cursor on entry 0, and the whole screen.
void showListingFromTop(BrowserSession& session);
// The F-key bar and the option line, after every command that used them.
void drawBottomRows(const Program& program);
// "Directory: " and the listed directory on row 3.
void drawDirectoryLine(const BrowserSession& session, bool inverted);
// The column just after the directory line's text, where its cursor stands.
int directoryLineEnd(const BrowserSession& session);
// The entry under the cursor in the inverted pair, or the text cursor on
// the directory line.
void showCursor(BrowserSession& session);
// Moves the cursor to entry t, scrolling the view by one column when t
// lies outside the visible three.
void moveCursorTo(BrowserSession& session, std::int64_t t);
// Takes the cursor from its entry to the directory line.
void moveToDirectoryLine(BrowserSession& session);
// Puts the cursor on entry t at once, with the view it would have after t
// presses of Down from entry 0.
void placeCursor(BrowserSession& session, std::int64_t t);

// The listing entry at a place on the screen (a click), -1 for none.
std::int64_t entryAt(const BrowserSession& session, int row, int column);

// The series pattern of the option line, from `root` and `ext`.
std::string seriesPattern(const PathParts& parts);

}  // namespace mavrino::browser
