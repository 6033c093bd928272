// What the reading pass keeps of an item's header for its index line: the
// header lines of the item being read, the forms the index shows of them,
// and the record (ItemFields) written when the item ends. The index line
// itself is made later from the record (indexLine.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "reading/passTables.h"

namespace mavrino::reading {

// The header lines kept for the item being read (whole lines), with the
// positions (from 1) of the source lines they were taken from, and how many
// times a record has made a kept line's form again since. Poor-format mail
// compares later lines with those forms; they are made only when such a
// comparison needs them (`pending`: forms owed to the text).
struct HeaderLines {
  std::string fromLine, toLine, subjectLine, dateLine;
  std::int64_t fromAt = 0, subjectAt = 0, dateAt = 0;
  unsigned fromDepth = 0, subjectDepth = 0, dateDepth = 0;
  unsigned fromPending = 0, subjectPending = 0, datePending = 0;
  // Whether the kept line has nothing to decode: 1 yes, 0 no, -1 not known.
  std::int8_t fromPlain = -1, subjectPlain = -1;
  void clear() {
    fromLine.clear();
    toLine.clear();
    subjectLine.clear();
    dateLine.clear();
    fromAt = subjectAt = dateAt = 0;
    fromDepth = subjectDepth = dateDepth = 0;
    fromPending = subjectPending = datePending = 0;
    fromPlain = subjectPlain = -1;
  }
  // `kept` (one of the lines above) now holds the source line at `start`.
  void noteKept(const std::string& kept, std::int64_t start, std::int8_t plain = -1) {
    if (&kept == &fromLine) fromAt = start, fromDepth = 0, fromPending = 0, fromPlain = plain;
    if (&kept == &subjectLine)
      subjectAt = start, subjectDepth = 0, subjectPending = 0, subjectPlain = plain;
    if (&kept == &dateLine) dateAt = start, dateDepth = 0, datePending = 0;
  }
};

// Whether `kept` (one of the header's lines) equals `line`, a line of the
// same field name: the forms it is owed are made only where they could.
bool keptLineIs(HeaderLines& header, std::string& kept, std::string_view line,
                const mail::Fallback& fallback);

// The 11-column date, the 20-column sender and the 39-column subject of a
// field line ("Date: ...", "From: ...", "Subject: ..."), taken as it is.
std::string dateField(std::string_view dateLine);
std::string senderField(std::string_view fromLine);
std::string subjectField(std::string_view subjectLine);
// The date of an mbox item: dateField(), or where that does not give a
// date in the index's form ("2 Apr 101 0"), the date the field's text
// gives when it can be read.
std::string mboxDateField(std::string_view dateLine);
void appendMboxDate(std::string& out, std::string_view dateLine);

// An encoded word, a fold or an 8-bit byte: a kept line that decoding may
// change. Most lines have none; checked eight bytes at a time.
bool mayNeedDecoding(std::string_view line);

// Encoded words, folds and 8-bit bytes of a kept line in UTF-8 (the
// period-line and poor formats keep them raw).
void decodeHeaderLine(std::string& line, const mail::Fallback& fallback);
void decodeHeaderLines(HeaderLines& header, const mail::Fallback& fallback);

// The record of item `itemNo` from the kept lines: their positions go
// into `tables.itemFields`; the date, sender and subject lines stay in the
// header lines, owing the forms the index line shows, which are made when
// a later line of poor-format mail is compared with them.
void writeHeaderRecord(PassTables& tables, HeaderLines& header);
// News/Mail forgets the kept lines after the record: only their positions.
void writeNewsRecord(PassTables& tables, const HeaderLines& header);
// An mbox record: the positions of the first lines of its fields.
void writeMboxRecord(PassTables& tables, std::int64_t dateAt, std::int64_t fromAt,
                     std::int64_t subjectAt);

}  // namespace mavrino::reading
