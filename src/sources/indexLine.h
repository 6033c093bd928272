// The index line of an item: number, date, sender and subject in fixed
// columns, made from the header lines the reading pass kept.
#pragma once
#include <cstdint>
#include <string>

#include "core/namespaces.h"
#include "program/Program.h"
#include "sources/passTables.h"

namespace mavrino::sources {

// The header lines kept for the item being read (whole lines).
struct HeaderLines {
  std::string fromLine, toLine, subjectLine, dateLine;
  void clear() {
    fromLine.clear();
    toLine.clear();
    subjectLine.clear();
    dateLine.clear();
  }
};

// The 11-column date, the 20-column sender and the 39-column subject.
std::string dateField(std::string_view dateLine);
std::string senderField(std::string_view fromLine);
std::string subjectField(std::string_view subjectLine);

// Appends the index line of item `itemNo`; the date, sender and subject
// forms that went into it stay in the header lines.
void writeHeaderRecord(PassTables& tables, HeaderLines& header);
// The same from lines already decoded, which stay as they are.
void writeIndexRecord(PassTables& tables, std::string_view dateLine, std::string_view fromLine,
                      std::string_view subjectLine);
// Numbers are written 3 wide during the pass; a longer count widens them all.
void widenIndexNumbers(IndexLines& lines, std::int64_t itemCount);
// The same line with another item number in front.
void renumberIndexLine(std::string& line, std::int64_t itemNo);

}  // namespace mavrino::sources
