#include "reading/indexTails.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/namespaces.h"
#include "core/text.h"
#include "platform/memory.h"
#include "platform/packedText.h"
#include "platform/workerPool.h"

namespace mavrino::reading {

namespace {

// The bytes a reader of fields reads around what it wants when the pass's
// block does not hold it (an item longer than the block, or one cut by a
// read): one header, not a block.
constexpr std::size_t fieldBlock = 4 << 10;

// Each line is kept as its length (seven bits a byte, low bits first) and
// its bytes; an item without an index line is a length of 0.
void appendEntry(std::string& to, std::string_view line) {
  std::size_t n = line.size();
  while (n >= 0x80) {
    to += static_cast<char>((n & 0x7f) | 0x80);
    n >>= 7;
  }
  to += static_cast<char>(n);
  to.append(line);
}

// The next entry of `from` at `at`; false at the end or for a cut entry.
bool nextEntry(std::string_view from, std::size_t& at, std::string_view& line) {
  std::size_t n = 0;
  for (int shift = 0;; shift += 7) {
    if (at >= from.size() || shift > 28) return false;
    const auto byte = static_cast<unsigned char>(from[at++]);
    n |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if (byte < 0x80) break;
  }
  if (n > from.size() - at) return false;
  line = from.substr(at, n);
  at += n;
  return true;
}

bool isPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c < 127; });
}

std::size_t digitsOf(std::int64_t n) {
  std::size_t d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

// The number column of items one after another, `width` wide (no
// narrower than the numbers), counted up in place.
class NumberColumn {
 public:
  NumberColumn(std::int64_t first, std::size_t width) : width_(width) {
    std::memset(text_, ' ', sizeof text_);
    char digits[24];
    const auto n =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, first).ptr - digits);
    std::memcpy(text_ + width_ - n, digits, n);
  }
  const char* text() const { return text_; }
  void next() {
    for (std::size_t i = width_; i-- > 0;) {
      if (text_[i] == ' ') {
        text_[i] = '1';
        return;
      }
      if (text_[i] != '9') {
        ++text_[i];
        return;
      }
      text_[i] = '0';
    }
  }

 private:
  char text_[24];
  std::size_t width_;
};

// The bytes of item j of `tables` as itemRange() has them: item 1 of the
// source from its start, the source's last item to its end.
ItemRange rangeOf(const PassTables& tables, std::int64_t j, bool first, bool last,
                  std::int64_t size) {
  const ItemOffsets& offsets = tables.itemOffsets;
  if (j < 1 || j >= static_cast<std::int64_t>(offsets.size())) return {};
  auto offsetOf = [&](std::int64_t k) {
    if (k < 1 || k >= static_cast<std::int64_t>(offsets.size())) return size;
    return std::clamp<std::int64_t>(offsets[static_cast<std::size_t>(k)] - 1, 0, size);
  };
  const std::int64_t begin = first ? 0 : offsetOf(j);
  if (last) return {begin, size};
  return {begin, std::max(offsetOf(j + 1), begin)};
}

}  // namespace

IndexTails::IndexTails(InputFile& file, const mail::Fallback& fallback)
    : file_(file), fallback_(fallback) {}

IndexTails::Maker::Maker(SourceKind kind, const mail::Fallback& fallback, InputFile& file)
    : tails(kind, fallback), bytes(&file, fieldBlock) {}

IndexTails::~IndexTails() = default;

void IndexTails::begin(std::size_t pieces, bool mbox) {
  mbox_ = mbox;
  slots_.clear();
  slots_.resize(pieces);
  joinMaker_.emplace(mbox ? SourceKind::Mbox : SourceKind::News, fallback_, file_);
}

void IndexTails::addLine(std::string& to, Maker& maker, const PassTables& tables, std::int64_t j,
                         Placing placing, std::optional<Remake>& remake) {
  const ItemFieldsTable& fields = tables.itemFields;
  remake.reset();
  if (j < 1 || j >= static_cast<std::int64_t>(fields.size()) ||
      fields[static_cast<std::size_t>(j)].isNone()) {
    appendEntry(to, {});
    return;
  }
  TailItem item;
  item.record = &fields[static_cast<std::size_t>(j)];
  item.range = rangeOf(tables, j, placing.first, placing.last, file_.size());
  item.leadText = placing.first && mbox_ && tables.leadText;
  std::string& line = maker.line;
  line.assign(". ");
  maker.tails.appendTail(line, maker.bytes, item);
  while (line.back() == ' ') line.pop_back();
  if (isPlainAscii(line)) {
    appendEntry(to, line);
  } else {
    appendEntry(to, printableText(line));
  }
  if (maker.tails.readItemHead()) remake = Remake{*item.record, item.range.begin, item.leadText, 0};
}

void IndexTails::pieceLine(std::size_t k, const PassTables& tables, const LineReader& reader) {
  Slot& slot = slots_[k];
  if (!slot.maker)
    slot.maker.emplace(mbox_ ? SourceKind::Mbox : SourceKind::News, fallback_, file_);
  slot.maker->bytes.lend(reader.heldStart(), reader.held());
  // A piece's items are never the source's first, and its last is told
  // apart at the end.
  for (std::int64_t j = slot.made + 1; j < tables.itemNo; ++j) {
    addLine(slot.lines, *slot.maker, tables, j, {false, false}, slot.remake);
    if (slot.remake) slot.remake->item = j;
  }
  slot.maker->bytes.endLend();
  slot.made = std::max(slot.made, tables.itemNo - 1);
}

void IndexTails::pieceEnded(std::size_t k) {
  Slot& slot = slots_[k];
  slot.lines = platform::packText(slot.lines);
  slot.maker.reset();
}

void IndexTails::makeJoined(PassRun& run, std::int64_t upTo, std::int64_t count) {
  const PassTables& t = run.tables;
  if (upTo < made_) broken_ = true;
  for (std::int64_t global = made_ + 1; global <= upTo; ++global) {
    std::optional<Remake> remake;
    addLine(current_.joined, *joinMaker_, t, global - taken_,
            {global == 1, count > 0 && global == count}, remake);
    ++current_.joinedItems;
    ++made_;
    remake_ = remake;
    if (remake_) remake_->item = global;
  }
}

void IndexTails::joined(PassRun& run) {
  makeJoined(run, taken_ + run.tables.itemNo - 1, 0);
  if (run.tables.itemNo > 1) (void)run.takeFinished(taken_);
}

void IndexTails::appended(std::size_t k) {
  Slot& slot = slots_[k];
  current_.packed = std::move(slot.lines);
  current_.packedItems = slot.made;
  chunks_.push_back(std::move(current_));
  current_ = {};
  remake_ = slot.remake;
  if (remake_) remake_->item += made_;
  made_ += slot.made;
  slot.lines = {};
  slot.remake.reset();
}

bool IndexTails::finish(PassRun& run, std::int64_t count) {
  makeJoined(run, count, count);
  if (current_.joinedItems > 0) chunks_.push_back(std::move(current_));
  current_ = {};
  if (made_ != count) broken_ = true;
  // The last item's line was made before it was known to be the last, and
  // how far it runs mattered: made again, with the source's end as its end.
  if (!broken_ && remake_ && remake_->item == count) {
    PassTables one;
    one.itemOffsets = {0, remake_->begin + 1};
    one.itemFields = {ItemFields::none(), remake_->record};
    one.leadText = remake_->leadText;
    std::string entry;
    std::optional<Remake> unused;
    addLine(entry, *joinMaker_, one, 1, {count == 1, true}, unused);
    lastLine_ = std::move(entry);
  }
  return !broken_;
}

bool IndexTails::formatChunk(const Chunk& chunk, std::int64_t first, std::size_t width,
                             std::int64_t count, std::string& out, std::string& unpacked) const {
  out.clear();
  unpacked.clear();
  if (!chunk.packed.empty() && !platform::unpackText(chunk.packed, unpacked)) return false;
  const auto items = static_cast<std::size_t>(chunk.joinedItems + chunk.packedItems);
  // Each line is at most its entry, the number and a line end.
  std::size_t most = chunk.joined.size() + unpacked.size() + items * (width + 1);
  if (lastLine_) most += lastLine_->size();
  out.resize(most);
  char* to = out.data();
  NumberColumn number(first, width);
  std::int64_t item = first;
  auto put = [&](std::string_view from, std::int64_t entries) {
    std::size_t at = 0;
    for (std::int64_t i = 0; i < entries; ++i, ++item, number.next()) {
      std::string_view line;
      if (!nextEntry(from, at, line)) return false;
      if (item == count && lastLine_) {
        std::size_t lastAt = 0;
        if (!nextEntry(*lastLine_, lastAt, line)) return false;
      }
      if (!line.empty()) {
        std::memcpy(to, number.text(), width);
        to += width;
        std::memcpy(to, line.data(), line.size());
        to += line.size();
      }
      *to++ = '\n';
    }
    return at == from.size();
  };
  const bool whole = put(chunk.joined, chunk.joinedItems) && put(unpacked, chunk.packedItems);
  out.resize(static_cast<std::size_t>(to - out.data()));
  return whole;
}

bool IndexTails::print(std::FILE* out, std::int64_t count) {
  const std::size_t width = std::max<std::size_t>(3, digitsOf(count));
  const int threads = std::max(1, platform::passThreads());
  const auto round = static_cast<std::size_t>(threads);
  std::vector<std::string> outs(round), unpacked(round);
  std::vector<char> fine(round);
  // The calling thread formats chunks too: the pool has one thread fewer.
  platform::WorkerPool pool(threads - 1);
  std::int64_t first = 1;
  for (std::size_t c = 0; c < chunks_.size(); c += round) {
    const int n = static_cast<int>(std::min(chunks_.size() - c, round));
    std::vector<std::int64_t> firsts(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
      firsts[static_cast<std::size_t>(t)] = first;
      const Chunk& chunk = chunks_[c + static_cast<std::size_t>(t)];
      first += chunk.joinedItems + chunk.packedItems;
    }
    pool.run(n, [&](int t) {
      const auto i = static_cast<std::size_t>(t);
      fine[i] = formatChunk(chunks_[c + i], firsts[i], width, count, outs[i], unpacked[i]) ? 1 : 0;
    });
    for (int t = 0; t < n; ++t) {
      const auto i = static_cast<std::size_t>(t);
      if (fine[i] == 0) return false;
      if (std::fwrite(outs[i].data(), 1, outs[i].size(), out) != outs[i].size()) return false;
      chunks_[c + i] = {};
    }
  }
  return std::fflush(out) == 0;
}

OnePassEnd printIndexInOnePass(InputFile& file, const PassRules& rules, ParallelOptions tuning,
                               std::FILE* out) {
  IndexTails tails(file, rules.fallback);
  PassRun run(rules, file.size());
  tuning.work = &tails;
  // Nothing is shown before the end: the readers start at once, and small
  // pieces keep them all busy to the end of the file.
  tuning.firstPieceAlone = false;
  if (tuning.pieceBytes == ParallelOptions{}.pieceBytes)
    tuning.pieceBytes = tuning.firstPieceBytes = std::int64_t{2} << 20;
  PassEnd end = PassEnd::Done;
  try {
    end = runParallelPass(file, rules, run, tuning);
  } catch (const std::exception&) {
    end = PassEnd::ReadError;
  }
  if (end == PassEnd::ReadError) return OnePassEnd::ReadError;
  const std::int64_t count = run.finish();
  if (!tails.finish(run, count) || run.mboxSource() != tails.mbox()) return OnePassEnd::LinesApart;
  return tails.print(out, count) ? OnePassEnd::Printed : OnePassEnd::WriteFailed;
}

}  // namespace mavrino::reading
