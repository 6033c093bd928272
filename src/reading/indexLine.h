// The index line of an item: number, date, sender and subject in fixed
// columns. The reading pass keeps only where the header lines it is made
// of stand (ItemFields); the line is made from the source when it is shown.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "program/ItemFields.h"
#include "program/Program.h"
#include "reading/items.h"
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

// The date, sender and subject lines of the header in UTF-8.
void decodeHeaderLines(HeaderLines& header, const mail::Fallback& fallback);

// The record of item `itemNo` from the kept lines (decoded here): their
// positions go into `tables.itemFields`; the date, sender and subject
// forms that the index line shows stay in the header lines, where later
// lines of poor-format mail are compared with them.
void writeHeaderRecord(PassTables& tables, const mail::Fallback& fallback, HeaderLines& header);
// News/Mail forgets the kept lines after the record: only their positions.
void writeNewsRecord(PassTables& tables, const HeaderLines& header);
// An mbox record: the positions of the first lines of its fields.
void writeMboxRecord(PassTables& tables, std::int64_t dateAt, std::int64_t fromAt,
                     std::int64_t subjectAt);

// The index line of item `item` of the current source, made from the
// source now: its number as wide as the item count has digits (at least
// 3), so a count still growing widens the lines made later. Empty for an
// item without a record. Keeps the last few lines made.
std::string indexLineOf(const Program& program, std::int64_t item);

// Index lines of many items (the index search, `mavrino --index`): the
// source is read in large blocks, in whatever order the items come.
class IndexLineMaker {
 public:
  explicit IndexLineMaker(const Program& program, std::size_t block = std::size_t{1} << 20);
  ~IndexLineMaker();
  std::string line(std::int64_t item);
  // The same into `out`, whose room is kept from line to line.
  void makeLine(std::int64_t item, std::string& out);

 private:
  const Program& program_;
  ItemReader reader_;
};

// The first item from `first` to `last` (down to it when `backward`)
// whose index line passes `test`, the lines made in runs on all cores
// (`test` is called on those threads, so it must only read). Between runs
// `goOn` is told, on the calling thread, how far the search has come; when
// it says false the search stops with nothing found.
std::optional<std::int64_t> findIndexLineIn(const Program& program, std::int64_t first,
                                            std::int64_t last, bool backward,
                                            const std::function<bool(std::string_view)>& test,
                                            const std::function<bool(std::int64_t)>& goOn);

}  // namespace mavrino::reading
