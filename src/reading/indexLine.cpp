#include "reading/indexLine.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/namespaces.h"
#include "core/text.h"
#include "platform/memory.h"
#include "platform/workerPool.h"
#include "reading/items.h"

namespace mavrino::reading {

namespace {

constexpr std::size_t numberColumns = 3;

std::size_t digitsOf(std::int64_t n) {
  std::size_t d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

}  // namespace

void decodeHeaderLines(HeaderLines& header, const mail::Fallback& fallback) {
  decodeHeaderLine(header.dateLine, fallback);
  decodeHeaderLine(header.fromLine, fallback);
  decodeHeaderLine(header.subjectLine, fallback);
}

namespace {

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

void writeHeaderRecord(PassTables& tables, HeaderLines& h) {
  ItemFields f;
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

namespace {

void appendNumber(std::string& out, std::int64_t item, std::int64_t itemCount) {
  const std::size_t width = std::max(numberColumns, digitsOf(itemCount));
  char number[24];
  auto digits =
      static_cast<std::size_t>(std::to_chars(number, number + sizeof number, item).ptr - number);
  if (digits < width) out.append(width - digits, ' ');
  out.append(number, digits);
  out += ". ";
}

// The line without its number, made from the source; empty for an item
// without a record.
std::string indexTailOf(ItemReader& reader, std::int64_t item) {
  std::string tail;
  reader.appendTail(tail, item);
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
  ItemReader reader(program, 4096);
  std::string tail = indexTailOf(reader, item);
  std::string line = withNumber(item, program.state.itemCount, tail);
  program.indexLineCache.put(item, *fields, std::move(tail));
  return line;
}

IndexLineMaker::IndexLineMaker(const Program& program, std::size_t block)
    : program_(program), reader_(program, block) {}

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
  if (!reader_.appendTail(out, item)) out.clear();
}

void printedIndexLines(const Program& program, std::int64_t first, std::int64_t last,
                       std::string& out, std::size_t block) {
  IndexLineMaker lines(program, block);
  std::string made;
  out.clear();
  for (std::int64_t k = first; k <= last; ++k) {
    lines.makeLine(k, made);
    std::string_view line = made;
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    out += printableText(line);
    out += '\n';
  }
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