#include "sources/readSource.h"

#include <algorithm>
#include <optional>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/mboxPass.h"
#include "program/bottomRow.h"
#include "program/passProgress.h"
#include "sources/bufferSizing.h"
#include "sources/displayLines.h"
#include "sources/itemSplitters.h"
#include "sources/lineReader.h"
#include "sources/loadItem.h"

namespace mavrino::sources {

namespace {

// Once the pass takes long, how far it has come stands before column 59
// and the name gives way to it.
void showReadingLine(Program& program, std::string_view progress = {}) {
  ProgramState& s = program.state;
  Console& c = program.console;
  if (progress.empty()) {
    showPrompt(program, "Reading: " + s.sourceName);
  } else {
    const auto room = 59 - 11 - progress.size();
    showPrompt(program, "Reading: " + fitTail(s.sourceName, room));
    writeAtColumn(program, static_cast<int>(59 - progress.size()), progress);
  }
  c.moveToColumn(59);
  bool mail = isMailFormat(s.format);
  c.write(mail ? " [F6]:Index   ...wait" : " ... please wait...");
  c.setNormal();
  c.present();
}

void startPass(Program& program) {
  ProgramState& s = program.state;
  s.itemNo = 1;
  program.reader.linesInItem = 0;
  program.reader.totalLines = 0;
  program.reader.maxItemLines = 1;
  program.itemOffsets.assign({0, 1});
  program.itemFields.assign(1, ItemFields::none());
  program.indexLineCache.clear();
  program.reader.longestLine = 0;
  program.reader.encodedItems.clear();
}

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

// A line that makes its item's shown text differ from its bytes: a
// transfer encoding, or an encoded word in a field the condensed header
// shows. Nearly every line fails on its first two bytes.
bool showsEncoded(std::string_view line) {
  if (line.size() < 8) return false;
  const auto lower = [&](std::size_t i) { return static_cast<char>(line[i] | 0x20); };
  std::string_view field;
  switch (lower(0)) {
    case 'c': field = "content-transfer-encoding:"; break;
    case 's': field = "subject:"; break;
    case 'f': field = "from:"; break;
    case 'd': field = "date:"; break;
    case 'r': field = "reply-to:"; break;
    case 'n': field = "newsgroups:"; break;
    default: return false;
  }
  if (lower(1) != field[1] || !startsCaseless(line, field)) return false;
  return field[0] == 'c' || line.find("=?", field.size()) != std::string_view::npos;
}

void noteEncoded(Program& program) {
  std::vector<std::int64_t>& items = program.reader.encodedItems;
  if (items.empty() || items.back() != program.state.itemNo) items.push_back(program.state.itemNo);
}

// A line wider than a screen row: the header tests see it without its
// outer blanks, and it counts once more for each row it needs, plus one.
// A line of ASCII without a TAB is a column a byte, which the reader has
// already seen; only other lines are measured, in one walk each.
std::string_view countWideLine(ReaderState& r, const SourceLine& line) {
  const bool plain = !line.hasTab && !line.hasHighByte;
  Charset cs = plain ? Charset::Cp437 : charsetOf(line.text);
  auto columnsOf = [&](std::string_view t) { return plain ? t.size() : lineColumns(t, cs); };
  auto extra = static_cast<std::size_t>(line.length) - line.text.size();  // an overlong line's tail
  if (columnsOf(line.text) + extra <= displayColumns) return line.text;
  std::string_view text = line.text;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (extra == 0 && !text.empty() && text.back() == ' ') text.remove_suffix(1);
  auto columns = static_cast<std::int64_t>(columnsOf(text) + extra);
  r.linesInItem += (columns + 79) / 80 + 1;
  return text;
}

// Only a line of more than 10 bytes can be wider than 80 columns, and
// below 81 bytes only through a TAB.
bool mayBeWide(const SourceLine& line) {
  if (line.length <= 10) return false;
  return line.length > 80 || line.hasTab;
}

void finishPass(Program& program) {
  ProgramState& s = program.state;
  program.reader.maxItemLines = std::max(program.reader.maxItemLines, program.reader.linesInItem);
  // Poor-format and mbox items have no terminator: the last one counts too.
  bool lastCounts = s.format == Format::FuzzyMail || program.reader.mboxSource;
  s.itemCount = std::max<std::int64_t>(lastCounts ? s.itemNo : s.itemNo - 1, 1);
  program.itemFields.resize(static_cast<std::size_t>(s.itemCount) + 1, ItemFields::none());
}

}  // namespace

bool runReadingPass(Program& program) {
  ProgramState& s = program.state;
  program.sourceFile = program.fs.openRead(s.sourceName);
  startPass(program);
  if (!program.sourceFile) return false;
  ReadingPass pass;
  LineReader reader(*program.sourceFile, 0, LineReader::defaultBlock, LineReader::defaultBlock);
  PassProgress progress(program, program.sourceFile->size(),
                        [&](std::string_view text) { showReadingLine(program, text); });
  reader.watch([&](std::int64_t at) { progress.at(at); });
  SourceLine line;
  const bool fuzzy = s.format == Format::FuzzyMail;
  const bool news = s.format == Format::NewsMail;
  std::optional<mail::MboxPass> mbox;
  program.reader.mboxSource = false;
  std::int64_t headerOf = 0;
  bool inHeader = false;
  while (reader.next(line)) {
    if (news && program.reader.totalLines == 0 && mail::isMboxSource(line.text)) {
      mbox.emplace(program.reader.fallback);
      program.reader.mboxSource = true;
    }
    ++program.reader.linesInItem;
    ++program.reader.totalLines;
    program.reader.longestLine = std::max(program.reader.longestLine, line.length);
    std::string_view text = mayBeWide(line) ? countWideLine(program.reader, line) : line.text;
    pass.lineStart = line.start + 1;
    if (fuzzy) {
      splitPoorFormat(program, pass, text, line.next + 1);
    } else if (mbox) {
      splitMbox(program, *mbox, line.text, line.start + 1);
    } else if (news) {
      splitNewsMail(program, pass, text, line.next + 1);
    }
    // Only header lines can say so: from an item's start to its first empty line.
    if (s.itemNo != headerOf) {
      headerOf = s.itemNo;
      inHeader = fuzzy || news;
    }
    if (line.text.empty()) {
      inHeader = false;
    } else if (inHeader && showsEncoded(line.text)) {
      noteEncoded(program);
    }
  }
  if (mbox) finishMbox(program, *mbox);
  finishPass(program);
  // A read that failed part-way leaves a cut index, not the source's.
  return !reader.failed();
}

bool readSource(Program& program) {
  ProgramState& s = program.state;
  showReadingLine(program);
  if (s.format == Format::FuzzyMail) s.showFullHeader = true;
  if (!runReadingPass(program)) return false;
  s.itemNo = 1;
  sizeBuffers(program);
  // Item 1 of a one-item source is the whole file: as long as the pass.
  PassProgress progress(program, program.sourceFile->size(),
                        [&](std::string_view text) { showReadingLine(program, text); });
  struct Watching {
    ReaderState& reader;
    ~Watching() { reader.onRead = nullptr; }
  } watching{program.reader};
  program.reader.onRead = [&](std::int64_t at) { progress.at(at); };
  loadItem(program);
  return true;
}

Phase readPhase(Program& program) {
  if (readSource(program)) return Phase::Load;
  showMessage(program, "Cannot read " + program.state.sourceName + " - [any key] ", true);
  return Phase::SourcePrompt;
}

}  // namespace mavrino::sources
