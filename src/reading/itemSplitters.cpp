/*
 * Cuts a source into items one line at a time, each splitter watching for its own format's
 * boundary. News/Mail and mbox learn of a boundary once an item is over, so they write its record
 * before beginItem moves itemNo on; poor-format mail learns of it from the new item's own header
 * set, so it begins the item first and writes after. Between calls the state lives in ReadingPass
 * or MboxPass, and the lines must come in source order.
 */
#include "reading/itemSplitters.h"

#include <algorithm>
#include <cstdint>

#include "core/namespaces.h"
#include "mail/headerFields.h"

namespace mavrino::reading {

namespace {

// Keeps the line when it brings new content; true when it did.
bool keepHeaderLine(ReadingPass& pass, std::string& kept, std::string_view line,
                    const mail::Fallback* fallback = nullptr) {
  // Poor-format kept lines may owe the forms a record gave them.
  if (fallback != nullptr ? keptLineIs(pass.header, kept, line, *fallback) : kept == line)
    return false;
  // Counts changes, not distinct fields: two different From lines count as two, a repeated equal
  // one as none.
  ++pass.fieldCount;
  kept.assign(line);
  pass.header.noteKept(kept, pass.lineStart, pass.linePlain);
  return true;
}

}  // namespace

void makeRoom(PassTables& tables, std::int64_t position) {
  auto need = static_cast<std::size_t>(tables.itemNo) + 2;
  reserveForSource(tables.itemOffsets, need, position, tables.sourceSize);
  reserveForSource(tables.itemFields, need, position, tables.sourceSize);
}

namespace {

// The item being read ends; the next begins at `start`.
void beginItem(PassTables& tables, std::int64_t start) {
  ++tables.itemNo;
  // Must come before linesInItem is set to 0 below, while it still holds the ending item's lines.
  tables.counts.maxItemLines = std::max(tables.counts.maxItemLines, tables.counts.linesInItem);
  makeRoom(tables, start);
  tables.itemOffsets.resize(static_cast<std::size_t>(tables.itemNo) + 1);
  tables.itemOffsets[static_cast<std::size_t>(tables.itemNo)] = start;
  tables.counts.linesInItem = 0;
}

// A folded line goes on with the field kept just above it; any other
// line ends that field.
void newsHeaderLine(ReadingPass& pass, std::string_view line) {
  HeaderLines& h = pass.header;
  if (pass.lastField != nullptr && mail::isContinuation(line)) {
    std::string& field = h.*pass.lastField;
    // Tested before the append, so a field can pass 4096 by one line; later folded lines are
    // dropped but still taken as part of the field.
    if (field.size() < 4096) {
      field += '\n';
      field.append(line);
    }
    return;
  }
  pass.lastField = nullptr;
  // Checked only on a line that is not folded, so the third field still gets its continuation
  // lines.
  if (pass.fieldCount >= 3) {
    pass.headerDone = 1;
    return;
  }
  std::string HeaderLines::*kept = nullptr;
  if (line.starts_with("From:")) {
    kept = &HeaderLines::fromLine;
  } else if (line.starts_with("Subject:")) {
    kept = &HeaderLines::subjectLine;
  } else if (line.starts_with("Date:")) {
    kept = &HeaderLines::dateLine;
  }
  if (kept != nullptr && keepHeaderLine(pass, h.*kept, line)) pass.lastField = kept;
}

void poorFormatBlank(ReadingPass& pass, std::int64_t positionAfter) {
  // The fifth blank line since the last complete set forgets the kept lines, so that equal ones
  // count as new again. The blanks need not be adjacent, as other lines leave blankRun alone.
  if (pass.blankRun >= 4) {
    pass.header.clear();
    pass.blankRun = 0;
  }
  if (pass.firstHeaderSeen == 0) pass.blankRun = 0;
  ++pass.blankRun;
  pass.lastBlankPos = positionAfter;
}

bool poorFormatHeaderLine(ReadingPass& pass, std::string_view line,
                          const mail::Fallback& fallback) {
  HeaderLines& h = pass.header;
  if (line.starts_with("From:")) return keepHeaderLine(pass, h.fromLine, line, &fallback);
  if (line.starts_with("To:")) return keepHeaderLine(pass, h.toLine, line, &fallback);
  if (line.starts_with("Subject:")) return keepHeaderLine(pass, h.subjectLine, line, &fallback);
  if (line.starts_with("Date:")) return keepHeaderLine(pass, h.dateLine, line, &fallback);
  return false;
}

}  // namespace

void splitNewsMail(PassTables& tables, ReadingPass& pass, std::string_view line,
                   std::int64_t positionAfter) {
  if (pass.headerDone == 0) newsHeaderLine(pass, line);
  if (line.size() != 1 || line[0] != '.') return;
  writeNewsRecord(tables, pass.header);
  pass.header.clear();
  pass.fieldCount = 0;
  pass.headerDone = 0;
  pass.lastField = nullptr;
  beginItem(tables, positionAfter);
}

void splitPoorFormat(PassTables& tables, const mail::Fallback& fallback, ReadingPass& pass,
                     std::string_view line, std::int64_t positionAfter) {
  if (line.empty()) {
    poorFormatBlank(pass, positionAfter);
    return;
  }
  if (!poorFormatHeaderLine(pass, line, fallback)) return;
  if (pass.setStart == 0) pass.setStart = pass.lineStart;
  if (pass.fieldCount != 4) return;
  // The first set describes the item already open, so text above it stays in that item.
  if (pass.firstHeaderSeen == 0) {
    pass.firstHeaderSeen = 1;
  } else {
    // With no empty line since the last header set, the empty line before
    // this one lies in an earlier item: begin at this set's first line.
    bool blankBetween = pass.lastBlankPos > pass.lastSetEnd;
    // With lastSetEnd 200, a blank line ending at 350 gives 350; if lastBlankPos is still 90, a
    // set starting at 260 gives 260.
    beginItem(tables, blankBetween ? pass.lastBlankPos : pass.setStart);
  }
  writeHeaderRecord(tables, pass.header);
  pass.fieldCount = 0;
  pass.blankRun = 0;
  pass.setStart = 0;
  pass.lastSetEnd = positionAfter;
}

namespace {

void writeRecordOf(PassTables& tables, const mail::IndexFields& fields) {
  writeMboxRecord(tables, fields.dateAt, fields.fromAt, fields.subjectAt);
}

}  // namespace

void splitMbox(PassTables& tables, mail::MboxPass& pass, std::string_view line,
               std::int64_t start) {
  if (!pass.feed(line, start)) return;
  writeRecordOf(tables, pass.finishedLines());
  // The count already includes lines of the new item: of 12 with 3 new, beginItem must weigh 9,
  // and the 3 are put back after it.
  tables.counts.linesInItem -= pass.linesInItem();
  beginItem(tables, pass.itemStart());
  tables.counts.linesInItem = pass.linesInItem();
}

void splitGiven(PassTables& tables, mail::MboxPass& pass, std::string_view line, std::int64_t start,
                bool begins) {
  if (!pass.feedGiven(line, start, begins)) return;
  writeRecordOf(tables, pass.finishedLines());
  // Here only the line that begins the item belongs to the new one.
  tables.counts.linesInItem -= 1;
  beginItem(tables, start);
  tables.counts.linesInItem = 1;
}

void finishMbox(PassTables& tables, mail::MboxPass& pass) {
  writeRecordOf(tables, pass.currentLines());
}

}  // namespace mavrino::reading
