#include "reading/items.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/encodedWords.h"
#include "mail/headerFields.h"
#include "mail/mailDate.h"
#include "mail/showItem.h"
#include "program/passGrowth.h"
#include "reading/lineReader.h"
#include "reading/splitterLine.h"

namespace mavrino::reading {

namespace {

// Header lines are nearly always ASCII, where a byte is a column: the
// reading pass is spared decoding them.
bool isAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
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
  while (!field.text.empty() && field.text.back() == ' ') {
    field.text.remove_suffix(1);
    --field.columns;
  }
  out.append(11 - field.columns, ' ');
  out.append(field.text);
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

bool mayNeedDecoding(std::string_view line) {
  if (line.find("=?") != std::string_view::npos || line.find('\n') != std::string_view::npos)
    return true;
  return !isAscii(line);
}

void decodeHeaderLine(std::string& line, const mail::Fallback& fallback) {
  if (line.empty() || !mayNeedDecoding(line)) return;
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  std::string value = mail::decodeHeaderText(mail::unfoldHeader(line.substr(colon + 1)), fallback);
  line.resize(colon + 1);
  line += ' ';
  line += value;
}

// The form a kept line takes in the record: decoded, then formatted.
std::string formOf(std::string_view line, FieldForm form, const mail::Fallback& fallback) {
  if (line.empty() || !mayNeedDecoding(line)) return form(line);
  std::string decoded(line);
  decodeHeaderLine(decoded, fallback);
  return form(decoded);
}

namespace {

// One line of the source as the reading pass cuts it (at CR LF, CR or LF):
// its first `limit` bytes at most, and where the next line begins (-1 when
// the line is longer than the limit: nothing after it is needed then).
struct RawLine {
  std::string_view text;
  bool cut = false;
  std::int64_t next = -1;
};

// Where the first CR or LF of the bytes is (npos for none), sixteen
// bytes at a time where the machine has them.
std::size_t lineEndIn(std::string_view v) {
  const char* p = v.data();
  const char* e = p + v.size();
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; e - p >= 16; p += 16) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, lf), _mm_cmpeq_epi8(w, cr))));
    if (ends != 0) return static_cast<std::size_t>(p - v.data()) + __builtin_ctz(ends);
  }
#endif
  for (; p < e; ++p)
    if (*p == '\n' || *p == '\r') return static_cast<std::size_t>(p - v.data());
  return std::string_view::npos;
}

RawLine readLine(SourceBytes& bytes, std::int64_t position, std::size_t limit) {
  std::size_t want = std::min<std::size_t>(limit + 2, 512);
  for (;;) {
    std::string_view v = bytes.at(position, want);
    std::string_view scanned = v.substr(0, std::min(v.size(), limit + 1));
    std::size_t cut = lineEndIn(scanned);
    if (cut != std::string_view::npos) {
      if (v[cut] == '\n')
        return {v.substr(0, cut), false, position + static_cast<int64_t>(cut) + 1};
      if (cut + 1 < v.size()) {
        std::size_t end = v[cut + 1] == '\n' ? 2 : 1;
        return {v.substr(0, cut), false, position + static_cast<std::int64_t>(cut + end)};
      }
      if (v.size() < want)
        return {v.substr(0, cut), false, position + static_cast<int64_t>(cut) + 1};
    } else if (v.size() > limit) {
      return {v.substr(0, limit), true, -1};
    } else if (v.size() < want) {
      return {v, false, position + static_cast<std::int64_t>(v.size())};
    }
    want = std::min(want * 2, limit + 2);
  }
}

// Bytes of the line at `position`, to its end or the end of the file.
std::int64_t lineLengthAt(SourceBytes& bytes, std::int64_t position) {
  std::int64_t length = 0;
  constexpr std::size_t step = std::size_t{1} << 20;
  for (;;) {
    std::string_view v = bytes.at(position + length, step);
    std::size_t cut = lineEndIn(v);
    if (cut != std::string_view::npos) return length + static_cast<std::int64_t>(cut);
    length += static_cast<std::int64_t>(v.size());
    if (v.size() < step) return length;
  }
}

// Whether the line at `position` may go on with the field above: only one
// that begins with a blank or a TAB (the field's end is mostly told by the
// next line's first byte alone).
bool mayFold(SourceBytes& bytes, std::int64_t position) {
  std::string_view v = bytes.at(position, 1);
  return !v.empty() && (v.front() == ' ' || v.front() == '\t');
}

// The longest line the reading pass hands out whole: its header tests see
// the start of a longer one.
constexpr std::size_t passLineLimit = LineReader::defaultBlock;

// The text the reading pass hands the splitters for a line (a line wider
// than a screen row loses its outer blanks), by the pass's own rule.
std::string_view splitterText(SourceBytes& bytes, std::int64_t position, const RawLine& line) {
  SourceLine seen;
  seen.text = line.text;
  seen.length = static_cast<std::int64_t>(line.text.size());
  if (line.cut) {
    // The rule wants the whole length, which moves the bytes read: the
    // line's start is read again.
    seen.length = lineLengthAt(bytes, position);
    seen.text = readLine(bytes, position, line.text.size()).text;
  }
  // Lines of up to 80 bytes without a TAB are handed out as they stand.
  if (seen.length <= 10) return seen.text;
  seen.hasTab = seen.text.find('\t') != std::string_view::npos;
  if (seen.length <= 80 && !seen.hasTab) return seen.text;
  seen.hasHighByte = !isAscii(seen.text);
  return splitterLine(seen).text;
}

// A News/Mail field into `kept`: the kept line and the folded lines after
// it, joined while under 4096 bytes, as the splitter kept them.
void newsFieldLine(SourceBytes& bytes, std::int64_t at, std::string& kept) {
  RawLine line = readLine(bytes, at - 1, passLineLimit);
  kept.assign(splitterText(bytes, at - 1, line));
  std::int64_t next = line.next;
  while (kept.size() < 4096 && next >= 0 && mayFold(bytes, next)) {
    RawLine more = readLine(bytes, next, passLineLimit);
    std::string_view text = splitterText(bytes, next, more);
    if (!mail::isContinuation(text)) break;
    kept += '\n';
    kept.append(text);
    next = more.next;
  }
}

// A poor-format field: the kept line alone.
void poorFieldLine(SourceBytes& bytes, std::int64_t at, std::string& kept) {
  RawLine line = readLine(bytes, at - 1, passLineLimit);
  kept.assign(splitterText(bytes, at - 1, line));
}

// The fallback for an item's undeclared 8-bit header text: the charset
// of its first text part when it is MIME.
mail::Fallback itemFallback(const mail::Fallback& fallback, ItemRange range, SourceBytes& bytes) {
  // Enough of an item to reach its first text part's header.
  constexpr std::int64_t headBytes = 64 * 1024;
  const auto size = static_cast<std::size_t>(std::min(range.end - range.begin, headBytes));
  if (size == 0) return fallback;
  std::string_view head = bytes.at(range.begin, size);
  return mail::headerFallback(head.substr(0, size), fallback);
}

// A field as it stands: its first line with its folds, within the cap.
void fieldText(SourceBytes& bytes, std::int64_t at, std::string& kept) {
  RawLine line = readLine(bytes, at - 1, mail::maxFieldLine);
  kept.assign(line.text.substr(0, mail::maxFieldLine));
  std::int64_t next = line.next;
  while (kept.size() < mail::maxFieldLine && next >= 0 && mayFold(bytes, next)) {
    RawLine more = readLine(bytes, next, mail::maxFieldLine);
    if (!mail::isContinuation(more.text)) break;
    mail::appendFold(kept, more.text);
    next = more.next;
  }
}

}  // namespace

std::string mboxDateField(std::string_view dateLine) {
  std::string out;
  appendMboxDate(out, dateLine);
  return out;
}

// An mbox date as the index shows it from its first digit; a date that
// does not give the index's form there ("2 Apr 101 0") is read as a date.
void appendMboxDate(std::string& out, std::string_view dateLine) {
  const std::size_t start = out.size();
  appendDate(out, dateLine);
  std::string_view shown = std::string_view(out).substr(start);
  shown.remove_prefix(std::min(shown.find_first_not_of(' '), shown.size()));
  if (shown.empty() || mail::isIndexDate(shown)) return;
  std::optional<std::string> date = mail::indexDateOf(from(dateLine, 5));
  if (!date) return;
  out.resize(start);
  out.append(11 - std::min<std::size_t>(date->size(), 11), ' ');
  out.append(*date);
}

namespace {

struct FieldKind {
  std::string_view name;
  FieldForm form;
  void (*append)(std::string& out, std::string_view line);
};

void appendSender(std::string& out, std::string_view line) {
  appendFitted(out, line, 6, 20);
}
void appendSubject(std::string& out, std::string_view line) {
  appendFitted(out, line, 9, 39);
}

constexpr FieldKind dateKind{"Date", dateField, appendDate};
constexpr FieldKind senderKind{"From", senderField, appendSender};
constexpr FieldKind subjectKind{"Subject", subjectField, appendSubject};
// A folder's messages give the subject's first column to their flag.
void appendFlaggedSubject(std::string& out, std::string_view line) {
  appendFitted(out, line, 9, 38);
}
constexpr FieldKind flaggedSubjectKind{"Subject", subjectField, appendFlaggedSubject};

// The flag column of a folder's message: N for one in new/.
const StreamPart* partOf(const Program& program, std::int64_t item) {
  if (!program.sourceFile) return nullptr;
  const std::vector<StreamPart>& parts = program.sourceFile->parts();
  if (item < 1 || item > static_cast<std::int64_t>(parts.size())) return nullptr;
  return &parts[static_cast<std::size_t>(item - 1)];
}

const FieldKind& kindOfField(HeaderField field, bool flagged) {
  switch (field) {
    case HeaderField::Date: return dateKind;
    case HeaderField::Sender: return senderKind;
    case HeaderField::Subject: return flagged ? flaggedSubjectKind : subjectKind;
  }
  return subjectKind;
}

std::uint64_t wordOf(const ItemFields& record, HeaderField field) {
  switch (field) {
    case HeaderField::Date: return record.date;
    case HeaderField::Sender: return record.sender;
    case HeaderField::Subject: return record.subject;
  }
  return 0;
}

// The kind of an item that has an index line; None for one that has not.
SourceKind kindOfItem(const Program& program, std::int64_t item) {
  const ItemFields* record = recordOf(program, item);
  if (record == nullptr || record->isNone()) return SourceKind::None;
  return sourceKindOf(program);
}

// Item 1 of an mbox source with text before its first postmark.
bool isLeadText(const Program& program, std::int64_t item) {
  return item == 1 && program.reader.mboxLeadText;
}

}  // namespace

SourceKind sourceKindOf(const Program& program) {
  if (program.state.format == Format::FuzzyMail) return SourceKind::Poor;
  if (program.state.format != Format::NewsMail) return SourceKind::None;
  return program.reader.mboxSource ? SourceKind::Mbox : SourceKind::News;
}

ItemRange itemRange(const Program& program, std::int64_t item) {
  const auto& offsets = program.itemOffsets;
  const std::int64_t size = program.sourceFile ? program.sourceFile->size() : 0;
  auto offsetOf = [&](std::int64_t k) {
    if (k < 1 || k >= static_cast<std::int64_t>(offsets.size())) return size;
    return std::clamp<std::int64_t>(offsets[static_cast<std::size_t>(k)] - 1, 0, size);
  };
  const std::int64_t begin = item <= 1 ? 0 : offsetOf(item);
  if (item >= program.state.itemCount && !passGrowing(program)) return {begin, size};
  return {begin, std::max(offsetOf(item + 1), begin)};
}

std::int64_t itemHolding(const Program& program, std::int64_t position) {
  const auto& offsets = program.itemOffsets;
  const std::int64_t count = std::min<std::int64_t>(program.state.itemCount,
                                                    static_cast<std::int64_t>(offsets.size()) - 1);
  auto first = offsets.begin() + 1, last = offsets.begin() + 1 + std::max<std::int64_t>(count, 0);
  auto at = std::upper_bound(first, last, position + 1);
  return std::clamp<std::int64_t>(at - offsets.begin() - 1, 1, std::max<std::int64_t>(count, 1));
}

const ItemFields* recordOf(const Program& program, std::int64_t item) {
  if (item < 1 || item > program.state.itemCount ||
      item >= static_cast<std::int64_t>(program.itemFields.size()))
    return nullptr;
  return &program.itemFields[static_cast<std::size_t>(item)];
}

char flagOf(const Program& program, std::int64_t item) {
  if (sourceKindOf(program) != SourceKind::Mbox || isLeadText(program, item)) return 0;
  const StreamPart* part = partOf(program, item);
  if (part == nullptr) return 0;
  return part->fresh ? 'N' : ' ';
}

const mail::Fallback& TailMaker::charsetFor(SourceBytes& bytes, const TailItem& item,
                                            std::string_view line) {
  if (isAscii(line) || isValidUtf8(line)) return fallback_;
  readItemHead_ = true;
  if (!charset_ || charsetRange_.begin != item.range.begin || charsetRange_.end != item.range.end) {
    charset_ = itemFallback(fallback_, item.range, bytes);
    charsetRange_ = item.range;
  }
  return *charset_;
}

// News/Mail and poor-format lines are decoded when formatted, and a
// poor-format form was made once more for each count of the word; mbox
// lines are decoded as they are read.
void TailMaker::appendShown(std::string& out, SourceBytes& bytes, const TailItem& item,
                            HeaderField which) {
  const SourceKind kind = kind_;
  if (kind == SourceKind::None) return;
  if (kind == SourceKind::Mbox && item.leadText) {
    switch (which) {
      case HeaderField::Date: out.append(11, ' '); break;
      case HeaderField::Sender: out.append(20, ' '); break;
      case HeaderField::Subject:
        appendSubject(out, "Subject: (text before the first message)");
        break;
    }
    return;
  }
  const FieldKind& field = kindOfField(which, item.flag != 0);
  const std::uint64_t word = wordOf(*item.record, which);
  const std::int64_t at = ItemFields::positionOf(word);
  std::string& line = kept_;
  line.clear();
  if (at != 0) {
    switch (kind) {
      case SourceKind::News: newsFieldLine(bytes, at, line); break;
      case SourceKind::Poor: poorFieldLine(bytes, at, line); break;
      case SourceKind::Mbox:
        fieldText(bytes, at, line);
        mail::finishFieldLine(line, field.name, charsetFor(bytes, item, line));
        break;
      case SourceKind::None: break;
    }
  }
  if (kind == SourceKind::Mbox) {
    if (&field == &dateKind) {
      appendMboxDate(out, line);
    } else {
      field.append(out, line);
    }
    return;
  }
  const unsigned depth = at != 0 ? ItemFields::depthOf(word) : 0;
  if (depth == 0) {
    if (line.empty() || !mayNeedDecoding(line)) {
      field.append(out, line);
    } else {
      decoded_ = line;
      // A News/Mail record is made from the line alone, so it may take the
      // item's charset; a poor-format one is compared with later lines.
      decodeHeaderLine(decoded_,
                       kind == SourceKind::News ? charsetFor(bytes, item, line) : fallback_);
      field.append(out, decoded_);
    }
    return;
  }
  std::string form = formOf(line, field.form, fallback_);
  for (unsigned d = depth; d > 0; --d) {
    std::string again = formOf(form, field.form, fallback_);
    if (again == form) break;
    form = std::move(again);
  }
  out += form;
}

void TailMaker::appendTail(std::string& out, SourceBytes& bytes, const TailItem& item) {
  readItemHead_ = false;
  appendShown(out, bytes, item, HeaderField::Date);
  out += "  ";
  appendShown(out, bytes, item, HeaderField::Sender);
  if (item.flag == 0) {
    out += "  ";
  } else {
    out += ' ';
    out += item.flag;
    out += ' ';
  }
  appendShown(out, bytes, item, HeaderField::Subject);
}

ItemReader::ItemReader(const Program& program, std::size_t block)
    : program_(program),
      bytes_(program.sourceFile.get(), block),
      maker_(sourceKindOf(program), program.reader.fallback) {}

bool ItemReader::tailItem(std::int64_t item, TailItem& out) const {
  if (kindOfItem(program_, item) == SourceKind::None) return false;
  out.record = recordOf(program_, item);
  out.flag = flagOf(program_, item);
  out.leadText = isLeadText(program_, item);
  out.range = item >= 1 && item < static_cast<std::int64_t>(program_.itemOffsets.size())
                  ? itemRange(program_, item)
                  : ItemRange{};
  return true;
}

std::string ItemReader::raw(std::int64_t item, HeaderField field) {
  if (kindOfItem(program_, item) == SourceKind::None) return {};
  const std::int64_t at = ItemFields::positionOf(wordOf(*recordOf(program_, item), field));
  if (at == 0) return {};
  std::string text;
  fieldText(bytes_, at, text);
  return text;
}

std::string ItemReader::shown(std::int64_t item, HeaderField field) {
  std::string out;
  appendShown(out, item, field);
  return out;
}

bool ItemReader::appendShown(std::string& out, std::int64_t item, HeaderField which) {
  TailItem tail;
  if (!tailItem(item, tail)) return false;
  maker_.appendShown(out, bytes_, tail, which);
  return true;
}

bool ItemReader::appendTail(std::string& out, std::int64_t item) {
  TailItem tail;
  if (!tailItem(item, tail)) return false;
  maker_.appendTail(out, bytes_, tail);
  return true;
}

std::string rawField(const Program& program, std::int64_t item, HeaderField field) {
  // The lines of a header mostly stand together: one small read.
  ItemReader reader(program, 4096);
  return reader.raw(item, field);
}

std::string shownField(const Program& program, std::int64_t item, HeaderField field) {
  ItemReader reader(program, 4096);
  return reader.shown(item, field);
}

}  // namespace mavrino::reading
