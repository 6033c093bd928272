#include "viewer/headerFilter.h"

#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "reading/loadItem.h"

namespace mavrino::viewer {

namespace {

constexpr std::int64_t scannedLines = 40;

// What the scan of the item's first lines found (line numbers, 0 for none).
struct HeaderScan {
  std::int64_t firstEmpty = 0, secondEmpty = 0;
  std::int64_t date = 0, from = 0, newsgroups = 0, subject = 0, replyTo = 0, mailto = 0;
  std::int64_t highest = 0;
  int found = 0;  // Subject:, From: and Date: lines
};

// A header that occurs twice keeps its last line, while `found` goes up for both.
void noteHeader(HeaderScan& scan, std::int64_t& kept, std::int64_t n, bool counts) {
  kept = n;
  scan.highest = std::max(scan.highest, n);
  if (counts) ++scan.found;
}

void scanLine(const ProgramState& s, HeaderScan& scan, std::string_view line, std::int64_t n) {
  if (line.starts_with("Subject:")) {
    noteHeader(scan, scan.subject, n, true);
  } else if (line.starts_with("From:")) {
    noteHeader(scan, scan.from, n, true);
  } else if (line.starts_with("Date:")) {
    noteHeader(scan, scan.date, n, true);
  } else if (line.starts_with("Reply-To:")) {
    // Neither this nor a mailto: line raises `highest`, so one standing after the first empty line
    // does not move the start of the body.
    scan.replyTo = n;
  } else if (s.format == Format::NewsMail && line.starts_with("Newsgroups:")) {
    noteHeader(scan, scan.newsgroups, n, false);
  } else if (s.format == Format::FuzzyMail && line.starts_with("Received:")) {
    scan.highest = std::max(scan.highest, n);
  } else if (toLowerAscii(line.substr(0, 7)) == "mailto:") {
    scan.mailto = n;
  }
}

HeaderScan scanHeader(const Program& program, std::int64_t lineCount) {
  HeaderScan scan;
  std::int64_t last = std::min(scannedLines, lineCount);
  for (std::int64_t n = 1; n <= last; ++n) {
    std::string line = trimBlanks(program.textBuffer[static_cast<std::size_t>(n)]);
    if (!line.empty()) {
      scanLine(program.state, scan, line, n);
    } else if (scan.firstEmpty == 0) {
      scan.firstEmpty = n;
    } else {
      // The scan runs past the first empty line because headers may still follow it; the second
      // one ends it.
      scan.secondEmpty = n;
      break;
    }
  }
  return scan;
}

std::int64_t bodyStart(const HeaderScan& scan) {
  if (scan.firstEmpty != 0 && scan.firstEmpty >= scan.highest) return scan.firstEmpty;
  return scan.secondEmpty;
}

std::string headerLine(const TextBuffer& buffer, std::int64_t n, std::string_view missing) {
  if (n == 0) return std::string(missing);
  return trimBlanks(buffer[static_cast<std::size_t>(n)]);
}

// The condensed header's lines.
std::vector<std::string> condensedHeader(const Program& program, const HeaderScan& scan) {
  const TextBuffer& b = program.textBuffer;
  std::vector<std::string> header;
  header.push_back(headerLine(b, scan.date, "(no Date:)"));
  header.push_back(headerLine(b, scan.from, "(no From:)"));
  header.push_back(headerLine(b, scan.newsgroups, "(Mail)"));
  header.push_back(headerLine(b, scan.subject, "(no Subject:)"));
  if (std::int64_t extra = scan.replyTo != 0 ? scan.replyTo : scan.mailto; extra != 0)
    header.push_back(headerLine(b, extra, ""));
  return header;
}

}  // namespace

// The condensed header takes the place of the header lines in the buffer
// itself (the body's lines stay where they are, a huge item is never held
// twice); lines past the shown ones are left empty.
void filterHeader(Program& program) {
  ProgramState& s = program.state;
  s.itemLineCount = s.loadedLineCount;
  if (s.showFullHeader || s.format == Format::Html || s.showFromFile || program.reader.mailDecoded)
    return;
  TextBuffer& buffer = program.textBuffer;
  std::int64_t n =
      std::min<std::int64_t>(s.loadedLineCount, static_cast<std::int64_t>(buffer.size()) - 1);
  HeaderScan scan = scanHeader(program, n);
  if (scan.found == 0) return;
  // The condensed header takes the front of the whole item: the rest of an
  // item still loading comes in first.
  if (itemLoadPending(program)) {
    finishItemLoad(program);
    filterHeader(program);
    return;
  }
  std::vector<std::string> front = condensedHeader(program, scan);
  std::int64_t start = bodyStart(scan);
  // A body start of 0 (no empty line found) begins the body with an empty line.
  if (start == 0) front.emplace_back();
  std::size_t end = static_cast<std::size_t>(std::max<std::int64_t>(start, 1));
  std::size_t oldSize = buffer.size();
  std::size_t shown = static_cast<std::size_t>(std::max<std::int64_t>(n + 1, 1));
  buffer.resize(std::max(shown, end));
  buffer.replaceFront(end, front);
  s.itemLineCount = static_cast<std::int64_t>(buffer.size()) - 1;
  buffer.resize(std::max(buffer.size(), oldSize));
}

}  // namespace mavrino::viewer
