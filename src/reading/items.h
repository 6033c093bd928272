// Any item of the open source: where its bytes stand, and its date, sender
// and subject both as they stand in its header and as the index shows them.
// A screen that needs another item than the one on screen asks here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "program/ItemFields.h"
#include "program/Program.h"
#include "reading/headerRecord.h"
#include "reading/sourceBytes.h"

namespace mavrino::reading {

// The bytes of an item in the source, [begin, end) from 0.
struct ItemRange {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};

// Item `item` (from 1) runs from its start to the start of the next item.
// The last item runs to the end of the file; while the pass goes on, the
// last item found ends where the next one will begin.
ItemRange itemRange(const Program& program, std::int64_t item);
// The item that holds byte `position` (from 0), between 1 and the count.
std::int64_t itemHolding(const Program& program, std::int64_t position);

// The three header fields an index line shows.
enum class HeaderField { Date, Sender, Subject };

// The record of item `item`, or nullptr when there is no such item yet.
// A record may be ItemFields::none(): the item has no index line.
const ItemFields* recordOf(const Program& program, std::int64_t item);

// The flag column of a folder's message in the index: 'N' for a message in
// new/, ' ' for another one. 0 when the item's line has no flag column.
char flagOf(const Program& program, std::int64_t item);

// How a source's records are read back into fields: a period-line source,
// poor-format mail, an mbox file, or a source whose items have no index
// lines.
enum class SourceKind { News, Poor, Mbox, None };
SourceKind sourceKindOf(const Program& program);

// What the index line of one item is made from besides the source's bytes.
struct TailItem {
  const ItemFields* record = nullptr;  // not ItemFields::none()
  ItemRange range;                     // for the charset of its 8-bit text
  char flag = 0;                       // its flag column, 0 for none
  bool leadText = false;               // the text before an mbox's first message
};

// Makes the shown fields of items from their records and the source's
// bytes. It needs no program, so a pass's threads can make index lines
// while they hold the bytes. One maker serves one thread.
class TailMaker {
 public:
  TailMaker(SourceKind kind, const mail::Fallback& fallback) : kind_(kind), fallback_(fallback) {}
  // The field as ItemReader::shown() makes it, appended to `out`.
  void appendShown(std::string& out, SourceBytes& bytes, const TailItem& item, HeaderField field);
  // The index line after its number: date, sender, flag and subject.
  void appendTail(std::string& out, SourceBytes& bytes, const TailItem& item);
  // Whether the last tail made read its item's head for the charset of its
  // 8-bit text (how far the item runs mattered then).
  bool readItemHead() const { return readItemHead_; }

 private:
  const mail::Fallback& charsetFor(SourceBytes& bytes, const TailItem& item, std::string_view line);

  SourceKind kind_;
  const mail::Fallback& fallback_;
  // The fallback for the undeclared 8-bit text of one item, found once.
  ItemRange charsetRange_{-1, -1};
  bool readItemHead_ = false;
  std::optional<mail::Fallback> charset_;
  // Strings that keep their room from field to field.
  std::string kept_, decoded_;
};

// Reads the fields of any items, in any order, through one SourceBytes.
// A reader serves one thread; make one per thread.
class ItemReader {
 public:
  ItemReader(const Program& program, std::size_t block);

  // The field's header text as it stands in the source ("Subject: ..."):
  // its first line and the folded lines after it, joined by '\n', within
  // mail::maxFieldLine bytes. Empty when the item has no such field.
  std::string raw(std::int64_t item, HeaderField field);
  // The field as the item's index line shows it: decoded, then cut or
  // padded to its columns (11 for the date, 20 for the sender, 39 for the
  // subject, 38 beside a flag). Empty when the item has no index line.
  std::string shown(std::int64_t item, HeaderField field);
  // The same appended to `out`; false (nothing appended) when the item has
  // no index line.
  bool appendShown(std::string& out, std::int64_t item, HeaderField field);
  // The index line after its number; false (nothing appended) when the item
  // has no index line.
  bool appendTail(std::string& out, std::int64_t item);

 private:
  // The item's index line is made from this; false when it has none.
  bool tailItem(std::int64_t item, TailItem& out) const;

  const Program& program_;
  SourceBytes bytes_;
  TailMaker maker_;
};

// One field of one item: for a screen that needs a few. A search through
// many items makes one ItemReader instead.
std::string rawField(const Program& program, std::int64_t item, HeaderField field);
std::string shownField(const Program& program, std::int64_t item, HeaderField field);

// One of dateField, senderField, subjectField.
using FieldForm = std::string (*)(std::string_view);
// The form a kept line takes in the record: decoded, then formatted.
std::string formOf(std::string_view line, FieldForm form, const mail::Fallback& fallback);

}  // namespace mavrino::reading
