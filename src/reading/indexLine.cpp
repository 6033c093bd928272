#include "reading/indexLine.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/encodedWords.h"
#include "mail/headerFields.h"
#include "mail/mailDate.h"
#include "mail/showItem.h"
#include "platform/memory.h"
#include "platform/workerPool.h"
#include "reading/lineReader.h"
#include "reading/splitterLine.h"

namespace mavrino::reading {

struct IndexLineMaker::Scratch {
  std::string kept, decoded;
};

namespace {

constexpr std::size_t numberColumns = 3;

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

void decodeHeaderLines(HeaderLines& header, const mail::Fallback& fallback) {
  decodeHeaderLine(header.dateLine, fallback);
  decodeHeaderLine(header.fromLine, fallback);
  decodeHeaderLine(header.subjectLine, fallback);
}

namespace {

using FieldForm = std::string (*)(std::string_view);

// The form a kept line takes in the record: decoded, then formatted.
std::string formOf(std::string_view line, FieldForm form, const mail::Fallback& fallback) {
  if (line.empty() || !mayNeedDecoding(line)) return form(line);
  std::string decoded(line);
  decodeHeaderLine(decoded, fallback);
  return form(decoded);
}

// The field's word in the record; the kept line owes one form more (made
// when a later line must be compared with it). The count runs on past a
// form that no longer changes: making the line stops there.
std::uint64_t recordField(std::int64_t at, unsigned& depth, unsigned& pending) {
  std::uint64_t word = ItemFields::word(at, depth);
  if (at != 0 && depth < ItemFields::maxDepth) ++depth;
  if (pending < ItemFields::maxDepth) ++pending;
  return word;
}

// The forms owed, made now; a form that stays as it was ends the making.
void makeOwedForms(std::string& line, unsigned& pending, FieldForm form,
                   const mail::Fallback& fallback) {
  for (; pending > 0; --pending) {
    std::string next = formOf(line, form, fallback);
    if (next == line) break;
    line = std::move(next);
  }
  pending = 0;
}

// A form of a line with nothing to decode begins with the line's bytes
// after the field name's place (`skip`): it can only be a line named
// `name` when those bytes are that name. A date's form begins with a digit
// or a blank, never with a name.
bool mayBeNamed(std::string_view kept, unsigned pending, std::int8_t plain, std::size_t skip,
                std::string_view name) {
  if (pending > 1) return true;
  if (plain < 0 ? mayNeedDecoding(kept) : plain == 0) return true;
  return kept.size() > skip && kept.substr(skip).starts_with(name);
}

void storeRecord(PassTables& tables, const ItemFields& fields) {
  auto entry = static_cast<std::size_t>(tables.itemNo);
  if (tables.itemFields.size() <= entry) tables.itemFields.resize(entry + 1, ItemFields::none());
  tables.itemFields[entry] = fields;
}

}  // namespace

void writeHeaderRecord(PassTables& tables, const mail::Fallback& fallback, HeaderLines& h) {
  ItemFields f;
  (void)fallback;
  f.date = recordField(h.dateAt, h.dateDepth, h.datePending);
  f.sender = recordField(h.fromAt, h.fromDepth, h.fromPending);
  f.subject = recordField(h.subjectAt, h.subjectDepth, h.subjectPending);
  storeRecord(tables, f);
}

bool keptLineIs(HeaderLines& h, std::string& kept, std::string_view line,
                const mail::Fallback& fallback) {
  if (&kept == &h.dateLine && h.datePending > 0) return false;
  if (&kept == &h.fromLine && h.fromPending > 0) {
    if (!mayBeNamed(kept, h.fromPending, h.fromPlain, 6, "From:")) return false;
    makeOwedForms(kept, h.fromPending, senderField, fallback);
  }
  if (&kept == &h.subjectLine && h.subjectPending > 0) {
    if (!mayBeNamed(kept, h.subjectPending, h.subjectPlain, 9, "Subject:")) return false;
    makeOwedForms(kept, h.subjectPending, subjectField, fallback);
  }
  return kept == line;
}

void writeNewsRecord(PassTables& tables, const HeaderLines& h) {
  storeRecord(tables, {ItemFields::word(h.dateAt), ItemFields::word(h.fromAt),
                       ItemFields::word(h.subjectAt)});
}

void writeMboxRecord(PassTables& tables, std::int64_t dateAt, std::int64_t fromAt,
                     std::int64_t subjectAt) {
  storeRecord(tables,
              {ItemFields::word(dateAt), ItemFields::word(fromAt), ItemFields::word(subjectAt)});
}

SourceBytes::SourceBytes(InputFile* file, std::size_t block)
    : file_(file), block_(std::max<std::size_t>(block, 256)) {}

std::string_view SourceBytes::at(std::int64_t position, std::size_t want) {
  if (file_ == nullptr || position < 0) return {};
  const std::int64_t end = start_ + static_cast<std::int64_t>(length_);
  if (position >= start_ && position <= end &&
      (atEnd_ || position + static_cast<std::int64_t>(want) <= end))
    return {buf_.data() + (position - start_), static_cast<std::size_t>(end - position)};
  // The fields of one header lie in any order a few lines apart: the block
  // takes in some bytes on the far side too. Going backwards, it mostly
  // lies before the wanted bytes.
  const auto margin = static_cast<std::int64_t>(std::min<std::size_t>(block_ / 4, 16384));
  const std::size_t size = std::max(block_, want + static_cast<std::size_t>(margin));
  std::int64_t from = position - margin;
  if (position < start_ && length_ > 0)
    from = position + static_cast<std::int64_t>(want) + margin - static_cast<std::int64_t>(size);
  from = std::clamp<std::int64_t>(from, 0, position);
  buf_.resize(size);
  const auto got = static_cast<std::size_t>(
      readBytesAt(*file_, from, buf_.data(), static_cast<std::int64_t>(size)));
  atEnd_ = got < size;
  start_ = from;
  length_ = got;
  const auto offset = static_cast<std::size_t>(position - from);
  if (offset >= got) return {};
  return {buf_.data() + offset, got - offset};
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

// The fallback for an mbox item's undeclared 8-bit header text: the
// charset of its first text part when it is MIME, looked up only for a
// line that is neither ASCII nor UTF-8.
class ItemCharset {
 public:
  ItemCharset(const Program& program, std::int64_t item) : program_(program), item_(item) {}
  const mail::Fallback& fallbackFor(std::string_view line, SourceBytes& bytes) {
    const mail::Fallback& fallback = program_.reader.fallback;
    if (isAscii(line) || isValidUtf8(line)) return fallback;
    if (!found_) found_ = lookUp(bytes);
    return *found_;
  }

 private:
  mail::Fallback lookUp(SourceBytes& bytes) const {
    const auto& offsets = program_.itemOffsets;
    const mail::Fallback& fallback = program_.reader.fallback;
    if (item_ < 1 || item_ >= static_cast<std::int64_t>(offsets.size())) return fallback;
    const std::int64_t begin = offsets[static_cast<std::size_t>(item_)] - 1;
    std::int64_t end = begin + headBytes;
    if (item_ + 1 < static_cast<std::int64_t>(offsets.size()))
      end = std::min(end, offsets[static_cast<std::size_t>(item_) + 1] - 1);
    if (end <= begin) return fallback;
    std::string_view head = bytes.at(begin, static_cast<std::size_t>(end - begin));
    return mail::headerFallback(head.substr(0, static_cast<std::size_t>(end - begin)), fallback);
  }

  // Enough of an item to reach its first text part's header.
  static constexpr std::int64_t headBytes = 64 * 1024;
  const Program& program_;
  std::int64_t item_;
  std::optional<mail::Fallback> found_;
};

// An mbox field: its first line (as it stands) with its folds, within the
// cap, in its shown form.
void mboxFieldLine(SourceBytes& bytes, std::int64_t at, std::string_view name, ItemCharset& charset,
                   std::string& kept) {
  RawLine line = readLine(bytes, at - 1, mail::maxFieldLine);
  kept.assign(line.text.substr(0, mail::maxFieldLine));
  std::int64_t next = line.next;
  while (kept.size() < mail::maxFieldLine && next >= 0 && mayFold(bytes, next)) {
    RawLine more = readLine(bytes, next, mail::maxFieldLine);
    if (!mail::isContinuation(more.text)) break;
    mail::appendFold(kept, more.text);
    next = more.next;
  }
  mail::finishFieldLine(kept, name, charset.fallbackFor(kept, bytes));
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

enum class SourceKind { News, Poor, Mbox, None };

SourceKind kindOf(const Program& program) {
  if (program.state.format == Format::FuzzyMail) return SourceKind::Poor;
  if (program.state.format != Format::NewsMail) return SourceKind::None;
  return program.reader.mboxSource ? SourceKind::Mbox : SourceKind::News;
}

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

using Scratch = IndexLineMaker::Scratch;

// Appends the field as its record shows it. News/Mail and poor-format
// lines are decoded when formatted, and a poor-format form was made once
// more for each count of the word; mbox lines are decoded already.
void appendField(std::string& out, SourceKind kind, SourceBytes& bytes, std::uint64_t word,
                 const FieldKind& field, const mail::Fallback& fallback, ItemCharset& charset,
                 Scratch& scratch) {
  const std::int64_t at = ItemFields::positionOf(word);
  std::string& line = scratch.kept;
  line.clear();
  if (at != 0) {
    switch (kind) {
      case SourceKind::News: newsFieldLine(bytes, at, line); break;
      case SourceKind::Poor: poorFieldLine(bytes, at, line); break;
      case SourceKind::Mbox: mboxFieldLine(bytes, at, field.name, charset, line); break;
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
      scratch.decoded = line;
      // A News/Mail record is made from the line alone, so it may take the
      // item's charset; a poor-format one is compared with later lines.
      decodeHeaderLine(scratch.decoded,
                       kind == SourceKind::News ? charset.fallbackFor(line, bytes) : fallback);
      field.append(out, scratch.decoded);
    }
    return;
  }
  std::string form = formOf(line, field.form, fallback);
  for (unsigned d = depth; d > 0; --d) {
    std::string again = formOf(form, field.form, fallback);
    if (again == form) break;
    form = std::move(again);
  }
  out += form;
}

// Appends the line's part after its number; false for an item without a
// record.
bool appendTail(std::string& out, const Program& program, SourceBytes& bytes, std::int64_t item,
                const ItemFields& fields, Scratch& scratch) {
  if (fields.isNone()) return false;
  const SourceKind kind = kindOf(program);
  if (kind == SourceKind::None) return false;
  if (kind == SourceKind::Mbox && item == 1 && program.reader.mboxLeadText) {
    out.append(11 + 2 + 20 + 2, ' ');
    appendSubject(out, "Subject: (text before the first message)");
    return true;
  }
  const mail::Fallback& fallback = program.reader.fallback;
  ItemCharset charset(program, item);
  appendField(out, kind, bytes, fields.date, dateKind, fallback, charset, scratch);
  out += "  ";
  appendField(out, kind, bytes, fields.sender, senderKind, fallback, charset, scratch);
  const StreamPart* part = kind == SourceKind::Mbox ? partOf(program, item) : nullptr;
  if (part == nullptr) {
    out += "  ";
    appendField(out, kind, bytes, fields.subject, subjectKind, fallback, charset, scratch);
  } else {
    out += part->fresh ? " N " : "   ";
    appendField(out, kind, bytes, fields.subject, flaggedSubjectKind, fallback, charset, scratch);
  }
  return true;
}

void appendNumber(std::string& out, std::int64_t item, std::int64_t itemCount) {
  const std::size_t width = std::max(numberColumns, digitsOf(itemCount));
  char number[24];
  auto digits =
      static_cast<std::size_t>(std::to_chars(number, number + sizeof number, item).ptr - number);
  if (digits < width) out.append(width - digits, ' ');
  out.append(number, digits);
  out += ". ";
}

const ItemFields* recordOf(const Program& program, std::int64_t item) {
  if (item < 1 || item > program.state.itemCount ||
      item >= static_cast<std::int64_t>(program.itemFields.size()))
    return nullptr;
  return &program.itemFields[static_cast<std::size_t>(item)];
}

// The line without its number, made from the source; empty for an item
// without a record.
std::string indexTailOf(const Program& program, SourceBytes& bytes, std::int64_t item,
                        const ItemFields& fields) {
  std::string tail;
  Scratch scratch;
  appendTail(tail, program, bytes, item, fields, scratch);
  return tail;
}

std::string withNumber(std::int64_t item, std::int64_t itemCount, std::string_view tail) {
  if (tail.empty()) return {};
  std::string line;
  line.reserve(24 + tail.size());
  appendNumber(line, item, itemCount);
  line += tail;
  return line;
}

}  // namespace

std::string indexLineOf(const Program& program, std::int64_t item) {
  const ItemFields* fields = recordOf(program, item);
  if (fields == nullptr) return {};
  if (const std::string* tail = program.indexLineCache.find(item, *fields))
    return withNumber(item, program.state.itemCount, *tail);
  // The three lines of a header mostly stand together: one small read.
  SourceBytes bytes(program.sourceFile.get(), 4096);
  std::string tail = indexTailOf(program, bytes, item, *fields);
  std::string line = withNumber(item, program.state.itemCount, tail);
  program.indexLineCache.put(item, *fields, std::move(tail));
  return line;
}

IndexLineMaker::IndexLineMaker(const Program& program, std::size_t block)
    : program_(program),
      bytes_(program.sourceFile.get(), block),
      scratch_(std::make_unique<Scratch>()) {}

IndexLineMaker::~IndexLineMaker() = default;

std::string IndexLineMaker::line(std::int64_t item) {
  std::string out;
  makeLine(item, out);
  return out;
}

void IndexLineMaker::makeLine(std::int64_t item, std::string& out) {
  out.clear();
  const ItemFields* fields = recordOf(program_, item);
  if (fields == nullptr || fields->isNone()) return;
  appendNumber(out, item, program_.state.itemCount);
  if (!appendTail(out, program_, bytes_, item, *fields, *scratch_)) out.clear();
}

std::optional<std::int64_t> findIndexLineIn(const Program& program, std::int64_t first,
                                            std::int64_t last, bool backward,
                                            const std::function<bool(std::string_view)>& test,
                                            const std::function<bool(std::int64_t)>& goOn) {
  const std::int64_t step = backward ? -1 : 1;
  const std::int64_t items = backward ? first - last + 1 : last - first + 1;
  if (items <= 0) return std::nullopt;
  // A run is a few milliseconds of work: a match is found soon after the
  // run that holds it, and the search stays quick to stop.
  constexpr std::int64_t runItems = 2048;
  const int threads = items <= runItems ? 1 : workerThreads();
  // The first passing item of a run, 0 for none.
  auto searchRun = [&](std::int64_t from, std::int64_t count, std::int64_t& found) {
    IndexLineMaker maker(program, std::size_t{256} << 10);
    std::string line;
    found = 0;
    for (std::int64_t i = 0, k = from; i < count; ++i, k += step) {
      maker.makeLine(k, line);
      if (test(line)) {
        found = k;
        return;
      }
    }
  };
  std::vector<std::int64_t> found(static_cast<std::size_t>(threads));
  // The calling thread makes lines too: the pool has one thread fewer.
  WorkerPool pool(threads - 1);
  for (std::int64_t done = 0; done < items;) {
    const int runs =
        static_cast<int>(std::min<std::int64_t>(threads, (items - done + runItems - 1) / runItems));
    const std::int64_t start = done;
    pool.run(runs, [&](int r) {
      const std::int64_t at = start + runItems * r;
      searchRun(first + at * step, std::min(runItems, items - at),
                found[static_cast<std::size_t>(r)]);
    });
    done = std::min(items, start + runItems * runs);
    for (int r = 0; r < runs; ++r)
      if (found[static_cast<std::size_t>(r)] != 0) return found[static_cast<std::size_t>(r)];
    if (done < items && !goOn(first + done * step)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace mavrino::reading
