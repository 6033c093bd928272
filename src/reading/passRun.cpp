#include "reading/passRun.h"

#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/postmark.h"

namespace mavrino::reading {

namespace {

// `prefix` is in lower case; ASCII letters of `line` are compared without case.
bool startsCaseless(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != prefix[i]) return false;
  }
  return true;
}

bool findCaseless(std::string_view text, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
    if (startsCaseless(text.substr(i), word)) return true;
  return false;
}

// What a header line says of its item: that its shown text may differ
// from its bytes (a transfer encoding, or an encoded word in a field the
// condensed header shows), or that it is MIME (a MIME-Version field, a
// multipart Content-Type), whose parts may be encoded where the pass does
// not look. Nearly every line fails on its first two bytes.
HeaderSigns headerSigns(std::string_view line) {
  if (line.size() < 8) return {};
  const auto lower = [&](std::size_t i) { return static_cast<char>(line[i] | 0x20); };
  std::string_view field;
  switch (lower(0)) {
    case 'c':
      if (line.size() > 13 && lower(9) == 'y' && startsCaseless(line, "content-type:"))
        return {false, findCaseless(line.substr(13), "multipart/")};
      field = "content-transfer-encoding:";
      break;
    case 'm': return {false, startsCaseless(line, "mime-version:")};
    case 's': field = "subject:"; break;
    case 'f': field = "from:"; break;
    case 'd': field = "date:"; break;
    case 'r': field = "reply-to:"; break;
    case 'n': field = "newsgroups:"; break;
    default: return {};
  }
  if (lower(1) != field[1] || !startsCaseless(line, field)) return {};
  return {field[0] == 'c' || line.find("=?", field.size()) != std::string_view::npos, false};
}

}  // namespace

PassRun::PassRun(const PassRules& rules, std::int64_t sourceSize)
    : rules_(rules),
      fuzzy_(rules.format == Format::FuzzyMail),
      news_(rules.format == Format::NewsMail),
      given_(rules.givenParts()) {
  tables.sourceSize = sourceSize;
  if (given_) setMbox();
}

bool PassRun::beginsPart(std::int64_t start) {
  const std::vector<StreamPart>& parts = *rules_.parts;
  while (nextPart_ < parts.size() && parts[nextPart_].start < start) ++nextPart_;
  return nextPart_ < parts.size() && parts[nextPart_].start == start;
}

void PassRun::setMbox() {
  mbox_.emplace(rules_.fallback);
}

void PassRun::note(const HeaderSigns& signs) {
  auto add = [&](std::vector<std::int64_t>& items) {
    if (items.empty() || items.back() != tables.itemNo) items.push_back(tables.itemNo);
  };
  if (signs.encoded) add(tables.encodedItems);
  if (signs.mime) add(tables.mimeItems);
}

PreparedLine PassRun::prepare(const SourceLine& line) {
  SplitterLine seen = splitterLine(line);
  return {line.text, seen.text,   seen.extraLines,   line.start,
          line.next, line.length, line.text.empty(), headerSigns(line.text)};
}

void PassRun::feed(const SourceLine& line) {
  if (atSourceStart_ && news_ && !given_ && tables.counts.totalLines == 0 &&
      mail::isMboxSource(line.text))
    setMbox();
  SplitterLine seen = splitterLine(line);
  PreparedLine prepared{line.text,         seen.text, seen.extraLines,
                        line.start,        line.next, line.length,
                        line.text.empty(), {},        false};
  feed(prepared);
}

void PassRun::feed(const PreparedLine& line) {
  PassTables& t = tables;
  ++t.counts.linesInItem;
  ++t.counts.totalLines;
  t.counts.longestLine = std::max(t.counts.longestLine, line.length);
  t.counts.linesInItem += line.extraLines;
  pass_.lineStart = line.start + 1;
  pass_.linePlain = line.plain;
  if (fuzzy_) {
    splitPoorFormat(t, rules_.fallback, pass_, line.text, line.next + 1);
  } else if (given_) {
    splitGiven(t, *mbox_, line.raw, line.start + 1, beginsPart(line.start));
  } else if (mbox_) {
    splitMbox(t, *mbox_, line.raw, line.start + 1);
    if (t.itemNo == 1 && !t.leadText) t.leadText = mbox_->leadText();
  } else if (news_) {
    splitNewsMail(t, pass_, line.text, line.next + 1);
  }
  // Only header lines can say so: from an item's start to its first empty line.
  if (t.itemNo != headerOf_) {
    headerOf_ = t.itemNo;
    inHeader_ = fuzzy_ || news_;
  }
  if (line.empty) {
    inHeader_ = false;
  } else if (inHeader_) {
    HeaderSigns signs = line.signsKnown ? line.signs : headerSigns(line.raw);
    if (signs.any()) note(signs);
  }
}

std::int64_t PassRun::finish() {
  PassTables& t = tables;
  if (mbox_) finishMbox(t, *mbox_);
  t.counts.maxItemLines = std::max(t.counts.maxItemLines, t.counts.linesInItem);
  // Poor-format and mbox items have no terminator: the last one counts too.
  bool lastCounts = fuzzy_ || mbox_;
  std::int64_t count =
      std::max<std::int64_t>(movedOut_ + (lastCounts ? t.itemNo : t.itemNo - 1), 1);
  t.itemFields.resize(static_cast<std::size_t>(count - movedOut_) + 1, ItemFields::none());
  return count;
}

bool PassRun::beginsItemAnyway(const PassRules& rules, bool mbox, std::string_view before,
                               const SourceLine& line) {
  if (rules.givenParts()) {
    const std::vector<StreamPart>& parts = *rules.parts;
    return std::binary_search(
        parts.begin(), parts.end(), StreamPart{line.start},
        [](const StreamPart& a, const StreamPart& b) { return a.start < b.start; });
  }
  if (mbox) {
    std::string_view text = line.text;
    if (text.ends_with('\r')) text.remove_suffix(1);
    return before.empty() && text.starts_with("From ") && mail::isPostmark(text);
  }
  if (rules.format != Format::NewsMail) return false;
  std::string_view text = splitterLine(line).text;
  return text.size() == 1 && text[0] == '.';
}

bool PassRun::matters(const PassRules& rules, const PreparedLine& line) {
  if (rules.format != Format::FuzzyMail) return true;
  if (line.empty || line.signs.any() || line.text.empty()) return true;
  std::string_view text = line.text;
  switch (text.front()) {
    case 'F': return text.starts_with("From:");
    case 'T': return text.starts_with("To:");
    case 'S': return text.starts_with("Subject:");
    case 'D': return text.starts_with("Date:");
    default: return false;
  }
}

void PassRun::count(std::int64_t lines, std::int64_t displayLines, std::int64_t longest) {
  tables.counts.linesInItem += displayLines;
  tables.counts.totalLines += lines;
  tables.counts.longestLine = std::max(tables.counts.longestLine, longest);
}

void PassRun::startAfter(const SourceLine& line) {
  PassTables& t = tables;
  atSourceStart_ = false;
  t.itemOffsets.assign({0, 0});
  t.itemNo = 1;
  if (given_) {
    // A part's first line: its message's first header line.
    mbox_.emplace(rules_.fallback);
    mbox_->feedGiven(line.text, line.start + 1, true);
    t.itemOffsets[1] = line.start + 1;
    t.counts.linesInItem = 1;
  } else if (mbox_) {
    // An empty line, then the postmark: as the whole pass has it there.
    mbox_.emplace(rules_.fallback);
    mbox_->feed("", 1);
    mbox_->feed(line.text, line.start + 1);
    t.itemOffsets[1] = line.start + 1;
    t.counts.linesInItem = 1;
  } else {
    t.itemOffsets[1] = line.next + 1;
    t.counts.linesInItem = 0;
  }
  headerOf_ = 1;
  inHeader_ = true;
}

void PassRun::append(PassRun&& piece) {
  PassTables& t = tables;
  PassTables& p = piece.tables;
  const std::int64_t base = t.itemNo - 1;  // piece item j is item base + j here
  const auto finished = static_cast<std::size_t>(p.itemNo - 1);
  t.itemNo += p.itemNo - 1;
  makeRoom(t, p.itemOffsets.back());
  t.itemFields.resize(static_cast<std::size_t>(base) + 1, ItemFields::none());
  for (std::size_t j = 1; j <= finished && j < p.itemFields.size(); ++j)
    t.itemFields.push_back(p.itemFields[j]);
  t.itemOffsets.insert(t.itemOffsets.end(), p.itemOffsets.begin() + 2, p.itemOffsets.end());
  appendItemList(t.encodedItems, p.encodedItems, base);
  appendItemList(t.mimeItems, p.mimeItems, base);
  if (finished > 0) t.counts.maxItemLines = std::max(t.counts.maxItemLines, p.counts.maxItemLines);
  t.counts.linesInItem = p.counts.linesInItem;
  t.counts.totalLines += p.counts.totalLines;
  t.counts.longestLine = std::max(t.counts.longestLine, p.counts.longestLine);
  pass_ = std::move(piece.pass_);
  mbox_ = std::move(piece.mbox_);
  headerOf_ = base + piece.headerOf_;
  inHeader_ = piece.inHeader_;
}

PassTables PassRun::takeFinished(std::int64_t& taken, bool all) {
  PassTables& t = tables;
  const std::int64_t finished =
      all ? static_cast<std::int64_t>(t.itemFields.size()) - 1 : t.itemNo - 1;
  const auto kept = static_cast<std::size_t>(finished) + 1;
  // The tables themselves go: only what belongs to the item being read is
  // copied back (its start, and a poor-format item's record, which it has
  // from its start).
  PassTables out;
  out.itemOffsets = std::move(t.itemOffsets);
  out.itemFields = std::move(t.itemFields);
  out.itemFields.resize(std::max(out.itemFields.size(), kept), ItemFields::none());
  moveItemList(t.encodedItems, out.encodedItems, finished, taken);
  moveItemList(t.mimeItems, out.mimeItems, finished, taken);
  taken += finished;
  movedOut_ += finished;
  t.itemOffsets.assign({0});
  t.itemFields.assign({ItemFields::none()});
  if (all) return out;
  // From now on the tables hold only the items found since the last take:
  // they grow by doubling, not to the room the whole source would need.
  t.sourceSize = 0;
  t.itemOffsets.insert(t.itemOffsets.end(), out.itemOffsets.begin() + finished + 1,
                       out.itemOffsets.end());
  t.itemFields.insert(t.itemFields.end(), out.itemFields.begin() + finished + 1,
                      out.itemFields.end());
  out.itemOffsets.resize(kept + 1);
  out.itemFields.resize(kept);
  t.itemNo -= finished;
  headerOf_ -= finished;
  return out;
}

}  // namespace mavrino::reading
