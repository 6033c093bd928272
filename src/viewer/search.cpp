#include "viewer/search.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/LineEdit.h"
#include "core/ReadBlock.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "mail/encodedWords.h"
#include "page/drawPage.h"
#include "program/bottomRow.h"
#include "program/passGrowth.h"
#include "reading/indexLine.h"
#include "reading/items.h"
#include "reading/lineReader.h"
#include "reading/loadItem.h"
#include "viewer/headerFilter.h"
#include "viewer/viewer.h"

namespace mavrino::viewer {

namespace {

using Clock = std::chrono::steady_clock;

// Texts the condensed header shows that stand nowhere in the source: a
// pattern inside one of them may match any item.
bool mayMatchMadeText(const SearchPattern& pattern) {
  for (std::string_view made : {"(no Date:)", "(no From:)", "(Mail)", "(no Subject:)"})
    if (pattern.occursIn(made)) return true;
  return false;
}

// An item's lines as a search sees them: entry n is line n (entry 0
// empty), and `joined[n]` says it goes on with the paragraph of line
// n - 1 (empty when no line does).
struct SearchedLines {
  std::vector<std::string> lines{std::string()};
  std::vector<bool> joined;
};

// Whether a match begins on line n; a paragraph wrapped into lines is
// matched whole, once (`cache` keeps the last one's lines and matches).
class LineMatcher {
 public:
  LineMatcher(const SearchedLines& item, const SearchPattern& pattern)
      : item_(item), pattern_(pattern) {}
  bool beginsOn(std::int64_t n) {
    const auto last = static_cast<std::int64_t>(item_.lines.size()) - 1;
    if (!joins(n) && !(n < last && joins(n + 1)))
      return pattern_.occursIn(item_.lines[static_cast<std::size_t>(n)]);
    if (n < first_ || n > last_) {
      first_ = last_ = n;
      while (joins(first_)) --first_;
      while (last_ < last && joins(last_ + 1)) ++last_;
      std::vector<std::string_view> rows;
      for (std::int64_t k = first_; k <= last_; ++k)
        rows.emplace_back(item_.lines[static_cast<std::size_t>(k)]);
      begins_ = pattern_.findInRows(rows).begins;
    }
    return begins_[static_cast<std::size_t>(n - first_)];
  }

 private:
  bool joins(std::int64_t n) const {
    return n >= 2 && n < static_cast<std::int64_t>(item_.joined.size()) &&
           item_.joined[static_cast<std::size_t>(n)];
  }
  const SearchedLines& item_;
  const SearchPattern& pattern_;
  std::int64_t first_ = 0, last_ = -1;
  std::vector<bool> begins_;
};

// The first (or last) line from `from` on (or back) where a match begins.
std::optional<std::int64_t> matchingLine(const SearchedLines& item, const SearchPattern& pattern,
                                         std::int64_t from, bool backward) {
  const auto last = static_cast<std::int64_t>(item.lines.size()) - 1;
  LineMatcher matcher(item, pattern);
  if (backward) {
    for (std::int64_t n = std::min(from, last); n >= 1; --n)
      if (matcher.beginsOn(n)) return n;
  } else {
    for (std::int64_t n = std::max<std::int64_t>(from, 1); n <= last; ++n)
      if (matcher.beginsOn(n)) return n;
  }
  return std::nullopt;
}

struct Hit {
  std::int64_t item = 0;
  std::int64_t line = 0;
  bool wrapped = false;
};

enum class Outcome { Found, NotFound, Stopped, Failed };

// One search across the items of the open source: the raw bytes are
// scanned for the pattern's anchor, and only the items where it stands are
// loaded and matched as shown.
class SourceSearch {
 public:
  SourceSearch(Program& program, const SearchPattern& pattern)
      : program_(program),
        pattern_(pattern),
        anchorAlone_(pattern.anchor()),
        everyItem_(pattern.anchor().empty() || mayMatchMadeText(pattern)),
        start_(Clock::now()) {}

  // Items a to b (a <= b forward, a >= b backward).
  Outcome items(std::int64_t a, std::int64_t b, bool backward, Hit& hit) {
    if (backward ? a < b : a > b) return Outcome::NotFound;
    if (!program_.sourceFile) return Outcome::NotFound;
    if (everyItem_) return eachItem(a, b, backward, hit);
    lastChecked_ = backward ? a + 1 : a - 1;
    return backward ? scanBack(a, b, hit) : scanForward(a, b, hit);
  }

  bool showedProgress() const { return progressShown_; }

 private:
  static constexpr std::int64_t chunk = 4 << 20;
  static constexpr std::int64_t wholeItemLimit = 64 << 20;

  std::int64_t beginOf(std::int64_t k) const { return reading::itemRange(program_, k).begin; }
  std::int64_t endOf(std::int64_t k) const { return reading::itemRange(program_, k).end; }
  std::int64_t itemAt(std::int64_t x) const { return reading::itemHolding(program_, x); }

  bool read(std::int64_t from, std::int64_t to) {
    const auto n = static_cast<std::size_t>(to - from);
    if (buffer_.size() < n) buffer_.resize(n);
    return readInto(buffer_.data(), from, to);
  }
  bool readInto(char* into, std::int64_t from, std::int64_t to) {
    return reading::readBytesAt(*program_.sourceFile, from, into, to - from) == to - from;
  }

  // Shows how far the search has come once it runs long, and listens for
  // Escape; a key other than Escape waits for the viewer.
  bool goOn(std::int64_t item) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const SearchState& search = program_.viewer.search;
    if (seconds < search.progressAfterSeconds) return true;
    if (progressShown_ && search.progressAfterSeconds > 0 &&
        now - lastProgress_ < std::chrono::milliseconds(100))
      return true;
    lastProgress_ = now;
    progressShown_ = true;
    showPrompt(program_, "Searching: item " + std::to_string(item) + " of " +
                             std::to_string(program_.state.itemCount) +
                             (passGrowing(program_) ? "+" : ""));
    program_.console.setNormal();
    program_.console.present();
    if (keyWaits_) return true;
    Key k = program_.console.pollKey();
    if (k == key::Escape) return false;
    if (!k.empty()) {
      program_.console.putBack(k);
      keyWaits_ = true;
    }
    return true;
  }

  bool check(std::int64_t k, bool backward, Hit& hit) {
    SearchedLines item;
    item.lines = shownLinesOf(program_, k, &item.joined);
    auto n = matchingLine(item, pattern_,
                          backward ? static_cast<std::int64_t>(item.lines.size()) : 1, backward);
    if (!n) return false;
    hit.item = k;
    hit.line = *n;
    return true;
  }

  // Items whose text the raw bytes do not show are loaded whatever the
  // scan says: those between the last item checked and k.
  bool opaqueBefore(std::int64_t k, bool backward, Hit& hit) {
    const std::vector<std::int64_t>& opaque = program_.reader.encodedItems;
    if (!backward) {
      for (auto o = std::upper_bound(opaque.begin(), opaque.end(), lastChecked_);
           o != opaque.end() && *o < k; ++o) {
        lastChecked_ = *o;
        if (check(*o, false, hit)) return true;
      }
      return false;
    }
    for (auto o = std::lower_bound(opaque.begin(), opaque.end(), lastChecked_);
         o != opaque.begin() && *(o - 1) > k;) {
      --o;
      lastChecked_ = *o;
      if (check(*o, true, hit)) return true;
    }
    return false;
  }

  // Item k found by the scan, after the opaque items before it; an item
  // checked already is passed over.
  bool checkFound(std::int64_t k, bool backward, Hit& hit) {
    if (opaqueBefore(k, backward, hit)) return true;
    if (backward ? k >= lastChecked_ : k <= lastChecked_) return false;
    lastChecked_ = k;
    return check(k, backward, hit);
  }

  Outcome eachItem(std::int64_t a, std::int64_t b, bool backward, Hit& hit) {
    for (std::int64_t k = a; backward ? k >= b : k <= b; k += backward ? -1 : 1) {
      if (!goOn(k)) return Outcome::Stopped;
      if (check(k, backward, hit)) return Outcome::Found;
    }
    return Outcome::NotFound;
  }

  // Bytes [from, to) of the file in the buffer, with the room around them
  // that a raw form of the pattern may take.
  struct Window {
    std::int64_t first = 0;  // the file position of the buffer's first byte
    const char* base = nullptr;
    std::int64_t last = 0;  // the end of the bytes read
    const char* at(std::int64_t x) const { return base + (x - first); }
    std::int64_t position(const char* p) const { return first + (p - base); }
  };
  bool readWindow(std::int64_t from, std::int64_t to, Window& w) {
    const auto room = static_cast<std::int64_t>(pattern_.rawBytes());
    const std::int64_t size = program_.sourceFile->size();
    w.first = std::max<std::int64_t>(0, from - room);
    w.last = std::min(to + room, size);
    if (!read(w.first, w.last)) return false;
    w.base = buffer_.data();
    return true;
  }

  // The first place in [x, to) of the window that may hold a match: the
  // pattern's raw form, or in a MIME item its anchor alone (the text
  // around it may stand encoded in a part).
  const char* firstPlace(const Window& w, std::int64_t x, std::int64_t to) {
    const char* c = pattern_.scan(w.at(x), w.at(to), w.at(w.last), w.base);
    const std::vector<std::int64_t>& mime = program_.reader.mimeItems;
    if (mime.empty()) return c;
    const std::int64_t until = c != nullptr ? w.position(c) : to;
    for (auto m = std::lower_bound(mime.begin(), mime.end(), itemAt(x));
         m != mime.end() && beginOf(*m) < until; ++m) {
      if (const char* d = mimePlace(w, *m, std::max(beginOf(*m), x), std::min(endOf(*m), until)))
        return d;
    }
    return c;
  }

  // The same for the places of the MIME items in [from, to): one for each.
  void mimePlaces(const Window& w, std::int64_t from, std::int64_t to,
                  std::vector<std::int64_t>& places) {
    const std::vector<std::int64_t>& mime = program_.reader.mimeItems;
    for (auto m = std::lower_bound(mime.begin(), mime.end(), itemAt(from));
         m != mime.end() && beginOf(*m) < to; ++m) {
      if (const char* d = mimePlace(w, *m, std::max(beginOf(*m), from), std::min(endOf(*m), to)))
        places.push_back(w.position(d));
    }
  }

  // The first place in [from, end) of MIME item m that may hold a match:
  // its anchor, or its start when its anchor stands in a base64 text part
  // once decoded (no raw byte shows that text).
  const char* mimePlace(const Window& w, std::int64_t m, std::int64_t from, std::int64_t end) {
    if (from >= end) return nullptr;
    if (const char* d = anchorAlone_.scan(w.at(from), w.at(end), w.at(w.last), w.base)) return d;
    return base64TextHolds(w, m) ? w.at(from) : nullptr;
  }

  // Whether a base64 text part of item m (a part header declaring base64,
  // its Content-Type text/... or missing) holds the anchor once decoded.
  // An item the window holds only in part is read whole, once: its part
  // may stand beyond the window, or run on past its edge.
  bool base64TextHolds(const Window& w, std::int64_t m) {
    auto [known, added] = base64Text_.try_emplace(m, false);
    if (!added) return known->second;
    const std::int64_t begin = beginOf(m), end = endOf(m);
    if (begin >= end) return false;
    std::string_view bytes;
    if (begin >= w.first && end <= w.last) {
      bytes = std::string_view(w.at(begin), static_cast<std::size_t>(end - begin));
    } else {
      // A very long item, or one that cannot be read here, is loaded and
      // matched as shown instead.
      if (end - begin > wholeItemLimit) return known->second = true;
      itemBytes_.resize(static_cast<std::size_t>(end - begin));
      if (!readInto(itemBytes_.data(), begin, end)) return known->second = true;
      bytes = std::string_view(itemBytes_.data(), itemBytes_.size());
    }
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    for (const char* c = first; (c = base64Word_.scan(c, last, last, first)) != nullptr; ++c) {
      const auto at = static_cast<std::size_t>(c - first);
      if (!base64TextHeader(bytes, at)) continue;
      const std::string text = mail::base64Decoded(partBody(bytes, at));
      const char* t = text.data();
      if (anchorAlone_.scan(t, t + text.size(), t + text.size(), t) != nullptr)
        return known->second = true;
    }
    return false;
  }

  // The body of the part whose header holds byte `at`: from the empty line
  // after the header to the next line that begins with "--" (a boundary).
  static std::string_view partBody(std::string_view bytes, std::size_t at) {
    std::size_t begin = bytes.find("\n\n", at), crlf = bytes.find("\n\r\n", at);
    if (begin == std::string_view::npos && crlf == std::string_view::npos) return {};
    begin = crlf < begin ? crlf + 3 : begin + 2;
    std::size_t end = begin;
    while (end < bytes.size() && !bytes.substr(end).starts_with("--")) {
      std::size_t next = bytes.find('\n', end);
      end = next == std::string_view::npos ? bytes.size() : next + 1;
    }
    return bytes.substr(begin, end - begin);
  }

  // The word "base64" at `at` is the value of a Content-Transfer-Encoding
  // field in a header block whose Content-Type is text, or missing.
  static bool base64TextHeader(std::string_view bytes, std::size_t at) {
    const std::size_t lineStart = bytes.rfind('\n', at) + 1;  // npos + 1 is 0
    std::string_view line = bytes.substr(lineStart, at - lineStart);
    std::string_view name = "content-transfer-encoding:";
    if (line.size() < name.size() || toLowerAscii(line.substr(0, name.size())) != name ||
        !trimBlanks(line.substr(name.size())).empty())
      return false;
    // The block's lines, from the empty line before it to the one after.
    std::size_t blockStart = lineStart;
    while (blockStart > 0) {
      // The line before ends at blockStart - 1, its line end.
      const std::size_t previousEnd = blockStart - 1;
      const std::size_t before =
          previousEnd == 0 ? std::string_view::npos : bytes.rfind('\n', previousEnd - 1);
      const std::size_t previousStart = before == std::string_view::npos ? 0 : before + 1;
      std::string_view previous = bytes.substr(previousStart, previousEnd - previousStart);
      if (previous.empty() || previous == "\r") break;
      blockStart = previousStart;
    }
    for (std::size_t l = blockStart; l < bytes.size();) {
      std::size_t e = bytes.find('\n', l);
      std::string_view text = bytes.substr(l, e == std::string_view::npos ? e : e - l);
      if (text.empty() || text == "\r") break;
      if (text.size() >= 13 && toLowerAscii(text.substr(0, 13)) == "content-type:")
        return toLowerAscii(trimBlanks(text.substr(13))).starts_with("text/");
      if (e == std::string_view::npos) break;
      l = e + 1;
    }
    return true;  // no Content-Type: text/plain
  }

  Outcome scanForward(std::int64_t a, std::int64_t b, Hit& hit) {
    const std::int64_t end = endOf(b);
    std::int64_t pos = beginOf(a);
    Window w;
    while (pos < end) {
      if (!goOn(itemAt(pos))) return Outcome::Stopped;
      const std::int64_t chunkEnd = std::min(pos + chunk, end);
      if (!readWindow(pos, chunkEnd, w)) return Outcome::Failed;
      std::int64_t next = chunkEnd;
      std::int64_t x = pos;
      for (;;) {
        const char* c = firstPlace(w, x, chunkEnd);
        if (c == nullptr) break;
        const std::int64_t k = itemAt(w.position(c));
        if (checkFound(k, false, hit)) return Outcome::Found;
        x = endOf(k);
        next = std::max(next, x);
        if (x >= chunkEnd) break;
        if (!goOn(k)) return Outcome::Stopped;
      }
      pos = next;
      if (opaqueBefore(pos >= end ? b + 1 : itemAt(pos), false, hit)) return Outcome::Found;
    }
    return Outcome::NotFound;
  }

  Outcome scanBack(std::int64_t a, std::int64_t b, Hit& hit) {
    const std::int64_t low = beginOf(b);
    std::int64_t high = endOf(a);
    Window w;
    while (high > low) {
      if (!goOn(itemAt(high - 1))) return Outcome::Stopped;
      const std::int64_t from = std::max(low, high - chunk);
      if (!readWindow(from, high, w)) return Outcome::Failed;
      std::vector<std::int64_t> places;
      for (const char* c = w.at(from);
           (c = pattern_.scan(c, w.at(high), w.at(w.last), w.base)) != nullptr; ++c)
        places.push_back(w.position(c));
      if (!program_.reader.mimeItems.empty()) {
        mimePlaces(w, from, high, places);
        std::sort(places.begin(), places.end());
      }
      std::int64_t next = from;
      for (auto place = places.rbegin(); place != places.rend(); ++place) {
        if (*place >= high) continue;
        const std::int64_t k = itemAt(*place);
        if (checkFound(k, true, hit)) return Outcome::Found;
        high = beginOf(k);
        next = std::min(next, high);
        if (!goOn(k)) return Outcome::Stopped;
      }
      high = std::min(high, next);
      if (opaqueBefore(high <= low ? b - 1 : itemAt(high - 1), true, hit)) return Outcome::Found;
    }
    return Outcome::NotFound;
  }

  Program& program_;
  const SearchPattern& pattern_;
  const SearchPattern anchorAlone_;  // the anchor, found whatever stands around it
  const SearchPattern base64Word_{"base64"};
  std::unordered_map<std::int64_t, bool> base64Text_;  // MIME items asked
  bool everyItem_;
  Clock::time_point start_;
  Clock::time_point lastProgress_;
  bool progressShown_ = false;
  bool keyWaits_ = false;
  std::int64_t lastChecked_ = 0;
  ReadBlock buffer_;
  ReadBlock itemBytes_;  // a MIME item the window holds in part
};

// The lines of the item on screen, as the search sees them.
SearchedLines currentLines(const Program& program) {
  SearchedLines item;
  item.joined.assign(1, false);
  for (std::int64_t n = 1; n <= program.state.itemLineCount; ++n) {
    item.lines.push_back(shownLine(program, n));
    item.joined.push_back(joinsLineAbove(program, n));
  }
  return item;
}

// Items from `from` to the last, those the pass finds while it goes on
// included (Escape stops the wait for them).
Outcome itemsAsFound(Program& program, SourceSearch& search, std::int64_t from, Hit& hit,
                     bool& waited) {
  for (;;) {
    const std::int64_t count = program.state.itemCount;
    const Outcome outcome = search.items(from, count, false, hit);
    if (outcome != Outcome::NotFound || !passGrowing(program)) return outcome;
    from = std::max(from, count + 1);
    waited = true;
    if (!waitForItems(program, count + 1)) return Outcome::Stopped;
  }
}

// From the line after (or before) the cursor line: the rest of the item,
// the items after (before) it, then round from the other end of the source.
Outcome searchSource(Program& program, const SearchPattern& pattern, bool backward, Hit& hit,
                     bool& progressShown) {
  const ProgramState& s = program.state;
  const std::int64_t cursorLine = program.viewer.viewerRow + program.viewer.pageOffset;
  const std::int64_t current = s.itemNo;
  const SearchedLines here = currentLines(program);
  const std::int64_t step = backward ? -1 : 1;
  if (auto n = matchingLine(here, pattern, cursorLine + step, backward)) {
    hit = {current, *n, false};
    return Outcome::Found;
  }
  SourceSearch search(program, pattern);
  bool waited = false;
  Outcome outcome = backward ? search.items(current - 1, 1, true, hit)
                             : itemsAsFound(program, search, current + 1, hit, waited);
  if (outcome == Outcome::NotFound && backward && passGrowing(program)) {
    // Round from the last item, which only the end of the pass knows.
    waited = true;
    if (!waitForItems(program, std::numeric_limits<std::int64_t>::max()))
      outcome = Outcome::Stopped;
  }
  if (outcome == Outcome::NotFound) {
    outcome = backward ? search.items(s.itemCount, current + 1, true, hit)
                       : search.items(1, current - 1, false, hit);
    hit.wrapped = true;
  }
  progressShown = search.showedProgress() || waited;
  if (outcome != Outcome::NotFound) return outcome;
  // Round to the cursor line itself.
  const auto all = static_cast<std::int64_t>(here.lines.size());
  std::optional<std::int64_t> n = matchingLine(here, pattern, backward ? all : 1, backward);
  if (n && (backward ? *n >= cursorLine : *n <= cursorLine)) {
    hit = {current, *n, true};
    return Outcome::Found;
  }
  return Outcome::NotFound;
}

// The bottom row says what the search found; the status line comes back
// with the next key. The cursor goes back to its row.
void searchMessage(Program& program, std::string_view text) {
  showNote(program, cutToWidth(text, Screen::columns - 2, Charset::Utf8));
}

void backToCursor(Program& program) {
  program.console.moveTo(program.viewer.viewerRow, 1);
}

// The hit's item on screen, its line in the page with the cursor on it.
KeyResult showHit(Program& program, const Hit& hit) {
  ProgramState& s = program.state;
  ViewerState& v = program.viewer;
  if (hit.item != s.itemNo) {
    s.itemNo = hit.item;
    showBusy(program);
    loadItem(program);
    // The hit may lie anywhere in the item.
    finishItemLoad(program);
    program.reader.itemLoaded = false;
    enterItem(program);
  }
  const std::int64_t rows = s.pageRows;
  const bool onPage = hit.line > v.pageOffset && hit.line <= v.pageOffset + rows;
  if (!onPage) v.pageOffset = hit.line <= rows ? 0 : hit.line - 1;
  v.viewerRow = static_cast<int>(hit.line - v.pageOffset);
  return redraw();
}

KeyResult runSearch(Program& program, bool backward) {
  SearchState& search = program.viewer.search;
  const SearchPattern& pattern = search.pattern;
  if (pattern.empty()) {
    backToCursor(program);
    return stay();
  }
  Hit hit;
  bool progressShown = false;
  const Outcome outcome = searchSource(program, pattern, backward, hit, progressShown);
  if (progressShown) drawStatusLine(program);
  switch (outcome) {
    case Outcome::Found: {
      KeyResult result = showHit(program, hit);
      if (hit.wrapped) searchMessage(program, "Search wrapped");
      return result;
    }
    case Outcome::NotFound:
      program.console.beep();
      searchMessage(program, "Not found: " + printableText(pattern.text()));
      break;
    case Outcome::Stopped: break;
    case Outcome::Failed:
      showMessage(program, "Search stopped: the source cannot be read  [any key]", true);
      drawStatusLine(program);
      break;
  }
  backToCursor(program);
  return stay();
}

KeyResult askAndSearch(Program& program, bool backward) {
  std::optional<SearchPattern> pattern = askPattern(program, backward);
  drawStatusLine(program);
  if (!pattern) {
    backToCursor(program);
    return stay();
  }
  return searchFor(program, *pattern, backward);
}

// The typed text on the prompt row from its column on; its tail when it
// no longer fits, one column left free for the cursor.
void showTyped(Program& program, int row, int column, const std::string& typed) {
  Console& c = program.console;
  c.moveTo(row, column);
  const int room = Screen::columns + 1 - column;
  c.write(lastColumns(typed, static_cast<std::size_t>(std::max(room - 1, 0))));
  const int end = c.cursorColumn();
  c.write(std::string(static_cast<std::size_t>(std::max(room, 0)), ' '));
  c.moveTo(row, end);
}

}  // namespace

std::vector<std::string> shownLinesOf(Program& program, std::int64_t item,
                                      std::vector<bool>* joined) {
  ProgramState& s = program.state;
  ReaderState& r = program.reader;
  // The item on screen is set aside and comes back whole.
  TextBuffer buffer;
  LineOffsets offsets;
  buffer.swap(program.textBuffer);
  offsets.swap(program.lineOffsets);
  const auto keptState =
      std::make_tuple(s.itemNo, s.loadedLineCount, s.itemLineCount, s.showFromFile);
  const auto keptReader = std::make_tuple(r.itemCharset, r.itemLoaded, r.linePositionMode);
  // The decoded item's parts and attachments too: Enter on the screen's
  // attachment lines must still find theirs.
  const bool keptDecoded = r.mailDecoded;
  std::vector<ReaderState::LinePart> keptParts;
  std::vector<mail::Attachment> keptAttachments;
  keptParts.swap(r.lineParts);
  keptAttachments.swap(r.attachments);

  s.itemNo = item;
  loadItem(program);
  finishItemLoad(program);
  filterHeader(program);
  std::vector<std::string> lines{std::string()};
  if (joined != nullptr) joined->assign(1, false);
  for (std::int64_t n = 1; n <= s.itemLineCount; ++n) {
    lines.push_back(shownLine(program, n));
    if (joined != nullptr) joined->push_back(joinsLineAbove(program, n));
  }

  r.mailDecoded = keptDecoded;
  keptParts.swap(r.lineParts);
  keptAttachments.swap(r.attachments);
  buffer.swap(program.textBuffer);
  offsets.swap(program.lineOffsets);
  std::tie(s.itemNo, s.loadedLineCount, s.itemLineCount, s.showFromFile) = keptState;
  std::tie(r.itemCharset, r.itemLoaded, r.linePositionMode) = keptReader;
  return lines;
}

std::optional<SearchPattern> askPattern(Program& program, bool backward) {
  Console& c = program.console;
  SearchState& search = program.viewer.search;
  showPrompt(program, backward ? "Search backward: " : "Search: ");
  const int row = c.cursorRow(), column = c.cursorColumn();
  LineEditOptions typing;
  typing.appendOnly = true;
  typing.maxBytes = 200;
  LineEdit edit("", typing);
  std::size_t recalled = search.history.size();
  for (;;) {
    const Key k = c.readKey();
    if (k == key::Escape) {
      c.setNormal();
      return std::nullopt;
    }
    if (k == key::Up || k == key::Down) {
      const bool up = k == key::Up;
      if (up ? recalled == 0 : recalled >= search.history.size()) continue;
      recalled = up ? recalled - 1 : recalled + 1;
      edit = LineEdit(recalled < search.history.size() ? search.history[recalled] : "", typing);
      showTyped(program, row, column, edit.text());
      continue;
    }
    const LineEdit::Outcome outcome = edit.handle(k);
    if (outcome == LineEdit::Outcome::Enter) break;
    if (outcome == LineEdit::Outcome::Changed) showTyped(program, row, column, edit.text());
  }
  c.setNormal();
  const std::string typed = edit.text();
  if (typed.empty()) {
    if (search.pattern.empty()) return std::nullopt;
    return search.pattern;
  }
  if (search.history.empty() || search.history.back() != typed) search.history.push_back(typed);
  return SearchPattern(typed);
}

KeyResult searchForward(Program& program) {
  return askAndSearch(program, false);
}

KeyResult searchBackward(Program& program) {
  return askAndSearch(program, true);
}

KeyResult searchFor(Program& program, const SearchPattern& pattern, bool backward) {
  program.viewer.search.pattern = pattern;
  program.viewer.search.backward = backward;
  return runSearch(program, backward);
}

KeyResult searchAgain(Program& program) {
  return runSearch(program, program.viewer.search.backward);
}

KeyResult searchReverse(Program& program) {
  return runSearch(program, !program.viewer.search.backward);
}

namespace {

// The index lines there are of the items found.
std::int64_t indexLineCount(const Program& program) {
  return std::min<std::int64_t>(program.state.itemCount,
                                static_cast<std::int64_t>(program.itemFields.size()) - 1);
}

bool lineHolds(const SearchPattern& pattern, std::string_view line) {
  if (!pattern.anchor().empty() &&
      pattern.scan(line.data(), line.data() + line.size(), line.data() + line.size()) == nullptr)
    return false;
  if (isValidUtf8(line)) return pattern.occursIn(line);
  std::string shown;
  for (char32_t ch : decodeForDisplay(line, Charset::Cp437)) appendUtf8(shown, ch);
  return pattern.occursIn(shown);
}

// The index lines, made from the source, tested for the pattern. A long
// search shows how far it has come and listens for Escape, as the search
// of the items does.
class IndexLineSearch {
 public:
  IndexLineSearch(const Program& program, const SearchPattern& pattern)
      : program_(program), pattern_(pattern), start_(Clock::now()) {}

  // The first line from a up to b (or down to b) that holds the pattern;
  // nothing when none does or Escape stopped the search.
  std::optional<std::int64_t> in(std::int64_t a, std::int64_t b, bool backward) {
    if (stopped_) return std::nullopt;
    return findIndexLineIn(
        program_, a, b, backward,
        [this](std::string_view line) { return lineHolds(pattern_, line); },
        [this](std::int64_t item) { return goOn(item); });
  }
  bool stopped() const { return stopped_; }

 private:
  // False once Escape was pressed.
  bool goOn(std::int64_t item) {
    if (keyWaits_) return true;
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double after = program_.viewer.search.progressAfterSeconds;
    if (seconds < after) return true;
    if (shown_ && after > 0 && now - lastShown_ < std::chrono::milliseconds(100)) return true;
    lastShown_ = now;
    shown_ = true;
    showPrompt(program_, "Searching: item " + std::to_string(item) + " of " +
                             std::to_string(program_.state.itemCount));
    program_.console.setNormal();
    program_.console.present();
    Key k = program_.console.pollKey();
    if (k == key::Escape) {
      stopped_ = true;
      return false;
    }
    if (!k.empty()) {
      program_.console.putBack(k);
      keyWaits_ = true;
    }
    return true;
  }

  const Program& program_;
  const SearchPattern& pattern_;
  Clock::time_point start_, lastShown_;
  bool shown_ = false;
  bool keyWaits_ = false;
  bool stopped_ = false;
};

}  // namespace

std::optional<std::int64_t> findIndexLine(const Program& program, const SearchPattern& pattern,
                                          std::int64_t top, bool backward, bool* stopped) {
  if (stopped != nullptr) *stopped = false;
  const std::int64_t count = indexLineCount(program);
  if (pattern.empty() || count < 1) return std::nullopt;
  top = std::clamp<std::int64_t>(top, 1, count);
  IndexLineSearch search(program, pattern);
  // Round the list once from the line after (or before) the top one.
  std::optional<std::int64_t> found =
      backward ? search.in(top - 1, 1, true) : search.in(top + 1, count, false);
  if (!found) found = backward ? search.in(count, top, true) : search.in(1, top, false);
  if (stopped != nullptr) *stopped = search.stopped();
  return found;
}

std::optional<std::int64_t> findIndexLineAsFound(Program& program, const SearchPattern& pattern,
                                                 std::int64_t top, bool backward, bool& stopped) {
  stopped = false;
  if (!passGrowing(program) || pattern.empty())
    return findIndexLine(program, pattern, top, backward, &stopped);
  top = std::clamp<std::int64_t>(top, 1, std::max<std::int64_t>(indexLineCount(program), 1));
  IndexLineSearch search(program, pattern);
  auto indexLineIn = [&](std::int64_t a, std::int64_t b, bool back) {
    std::optional<std::int64_t> k = search.in(a, b, back);
    stopped = search.stopped();
    return k;
  };
  if (backward) {
    if (auto k = indexLineIn(top - 1, 1, true)) return k;
    if (stopped) return std::nullopt;
    // Round from the last item, which only the end of the pass knows.
    if (!waitForItems(program, std::numeric_limits<std::int64_t>::max())) {
      stopped = true;
      return std::nullopt;
    }
    return indexLineIn(indexLineCount(program), top, true);
  }
  for (std::int64_t from = top + 1;;) {
    const std::int64_t count = indexLineCount(program);
    if (auto k = indexLineIn(from, count, false)) return k;
    if (stopped) return std::nullopt;
    from = std::max(from, count + 1);
    if (!passGrowing(program)) break;
    if (!waitForItems(program, count + 1)) {
      stopped = true;
      return std::nullopt;
    }
  }
  return indexLineIn(1, std::min(top, indexLineCount(program)), false);
}

}  // namespace mavrino::viewer
