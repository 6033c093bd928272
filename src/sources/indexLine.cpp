/*
 * Builds one-line index entries: a right-aligned number, a period, then date, sender and subject
 * in 11, 20 and 39 columns. Fields are cut and padded by display width, not by bytes, so the
 * columns line up in text that is not ASCII too. Each entry is stored at the position of its item
 * number. Widening or renumbering later finds the number by the first period of the line, which
 * works because only blanks and digits stand before it.
 */
#include "sources/indexLine.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::sources {

namespace {

constexpr std::size_t numberColumns = 3;
// Room for a wider number later without moving the line.
constexpr std::size_t reservedLength = 87;

// Header lines are nearly always ASCII, where a byte is a column: the
// reading pass is spared decoding them.
bool isAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    // The top bits of eight bytes are tested at once; memcpy allows a word at any address, and the
    // second loop takes the last bytes, at most seven.
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

// A field cut to its columns, in the charset of its whole line.
struct Field {
  // Views either the caller's line or `scratch`, so a Field must not be copied or outlive that
  // line.
  std::string_view text;
  std::size_t columns = 0;
  std::string scratch;
};

void cutField(Field& field, std::string_view line, std::string_view text, std::size_t columns) {
  if (isAscii(line)) {
    field.text = text.substr(0, columns);
    field.columns = field.text.size();
    return;
  }
  Charset cs = charsetOf(line);
  field.scratch = cutToWidth(text, columns, cs);
  field.text = field.scratch;
  field.columns = displayWidth(field.text, cs);
}

// substr throws when the index lies past the end; a line that short gives an empty field instead.
std::string_view from(std::string_view line, std::size_t index) {
  return index < line.size() ? line.substr(index) : std::string_view{};
}

// Appends the field cut or padded to exactly the columns.
void appendFitted(std::string& out, std::string_view line, std::size_t index, std::size_t columns) {
  Field field;
  cutField(field, line, from(line, index), columns);
  out.append(field.text);
  out.append(columns - field.columns, ' ');
}

// The date from its first digit, right-aligned in 11 columns.
void appendDate(std::string& out, std::string_view dateLine) {
  std::string_view date = from(dateLine, 5);
  while (!date.empty() && (date.front() < '0' || date.front() > '9')) date.remove_prefix(1);
  Field field;
  cutField(field, dateLine, date, 11);
  // "5 Jan 1998 10:00" is cut to "5 Jan 1998 "; without its last blank it takes 10 columns, so one
  // blank goes in front. A line with no digit gives 11 blanks.
  while (!field.text.empty() && field.text.back() == ' ') {
    field.text.remove_suffix(1);
    --field.columns;
  }
  out.append(11 - field.columns, ' ');
  out.append(field.text);
}

std::size_t digitsOf(std::int64_t n) {
  std::size_t d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

}  // namespace

std::string dateField(std::string_view dateLine) {
  std::string out;
  appendDate(out, dateLine);
  return out;
}

std::string senderField(std::string_view fromLine) {
  std::string out;
  appendFitted(out, fromLine, 6, 20);
  return out;
}

std::string subjectField(std::string_view subjectLine) {
  std::string out;
  appendFitted(out, subjectLine, 9, 39);
  return out;
}

namespace {

struct FieldStarts {
  std::size_t date = 0, sender = 0, subject = 0;
};

// Fields are appended in place, so an item costs one allocation: its index line.
FieldStarts appendRecord(PassTables& tables, std::string_view dateLine, std::string_view fromLine,
                         std::string_view subjectLine) {
  FieldStarts at;
  std::string line;
  line.reserve(reservedLength);
  char number[24];
  auto digits = static_cast<std::size_t>(
      std::to_chars(number, number + sizeof number, tables.itemNo).ptr - number);
  if (digits < numberColumns) line.append(numberColumns - digits, ' ');
  line.append(number, digits);
  line += ". ";
  at.date = line.size();
  appendDate(line, dateLine);
  line += "  ";
  at.sender = line.size();
  appendFitted(line, fromLine, 6, 20);
  line += "  ";
  at.subject = line.size();
  appendFitted(line, subjectLine, 9, 39);
  auto entry = static_cast<std::size_t>(tables.itemNo);
  // A skipped item number leaves an empty line in the table, and a repeated one replaces its
  // entry. The number must not be negative.
  if (tables.indexLines.size() <= entry) tables.indexLines.resize(entry + 1);
  tables.indexLines[entry] = std::move(line);
  return at;
}

}  // namespace

void writeHeaderRecord(PassTables& tables, HeaderLines& header) {
  FieldStarts at = appendRecord(tables, header.dateLine, header.fromLine, header.subjectLine);
  const std::string& line = tables.indexLines[static_cast<std::size_t>(tables.itemNo)];
  // Lengths come from the recorded starts, less the two blanks between fields, because 20 columns
  // can hold more than 20 bytes.
  header.dateLine.assign(line, at.date, at.sender - 2 - at.date);
  header.fromLine.assign(line, at.sender, at.subject - 2 - at.sender);
  header.subjectLine.assign(line, at.subject);
}

void writeIndexRecord(PassTables& tables, std::string_view dateLine, std::string_view fromLine,
                      std::string_view subjectLine) {
  appendRecord(tables, dateLine, fromLine, subjectLine);
}

void widenIndexNumbers(IndexLines& lines, std::int64_t itemCount) {
  std::size_t width = digitsOf(itemCount);
  if (width <= numberColumns) return;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::string& line = lines[k];
    std::size_t dot = line.find('.');
    // With 1234 items the width is 4, so "  7." with its period at 3 gets one blank. An empty
    // entry has no period: npos is not below the width, and it stays empty.
    if (dot < width) line.insert(0, width - dot, ' ');
  }
}

void renumberIndexLine(std::string& line, std::int64_t itemNo) {
  std::size_t dot = line.find('.');
  if (dot == std::string::npos) return;
  char number[24];
  auto digits =
      static_cast<std::size_t>(std::to_chars(number, number + sizeof number, itemNo).ptr - number);
  // The number keeps its old width where it can, so the fields stay in their columns: 12 over
  // three columns becomes " 12", while 1000 moves them by one.
  std::size_t width = std::max(digits, dot);
  std::string head(width - digits, ' ');
  head.append(number, digits);
  line.replace(0, dot, head);
}

}  // namespace mavrino::sources
