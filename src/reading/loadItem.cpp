#include "reading/loadItem.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "mail/headerFields.h"
#include "mail/postmark.h"
#include "mail/showItem.h"
#include "program/bottomRow.h"
#include "program/passGrowth.h"
#include "reading/displayLines.h"
#include "reading/lineReader.h"

namespace mavrino::reading {

namespace {

// A block the size of the item: loading costs the item, not the reader's block.
std::size_t blockFor(const ItemRange& span) {
  std::int64_t bytes = span.end - span.begin + 2;
  return static_cast<std::size_t>(
      std::clamp<std::int64_t>(bytes, 4096, static_cast<std::int64_t>(LineReader::defaultBlock)));
}

bool itemComplete(const ItemRange& span, const SourceLine& line) {
  return span.end <= line.next;
}

// The start of an overlong line may end inside a character; only its whole
// characters say whether the line is UTF-8.
std::string_view checkedText(const SourceLine& line) {
  std::string_view text = line.text;
  if (line.length == static_cast<std::int64_t>(text.size())) return text;
  std::size_t tail = 0;
  while (tail < 3 && tail < text.size() && isUtf8Continuation(text[text.size() - 1 - tail])) ++tail;
  if (tail == text.size()) return text;
  std::size_t size = utf8SequenceLength(static_cast<unsigned char>(text[text.size() - 1 - tail]));
  if (size > tail + 1) text.remove_suffix(tail + 1);
  return text;
}

// Line-position mode: only where each line begins.
void loadPositions(Program& program, const ItemRange& span) {
  ProgramState& s = program.state;
  program.textBuffer.assign(1, std::string());
  program.lineOffsets.assign(1, 0);
  bool utf8 = true;
  LineReader reader(*program.sourceFile, span.begin, blockFor(span), 64 * 1024);
  reader.watch(program.reader.onRead);
  SourceLine line;
  while (reader.next(line)) {
    program.lineOffsets.push_back(line.start + 1);
    utf8 = utf8 && isValidUtf8(checkedText(line));
    if (itemComplete(span, line)) break;
  }
  if (program.lineOffsets.size() == 1) program.lineOffsets.push_back(span.begin + 1);
  program.reader.itemCharset = utf8 ? Charset::Utf8 : Charset::Cp437;
  s.loadedLineCount = static_cast<std::int64_t>(program.lineOffsets.size()) - 1;
  s.showFromFile = true;
  if (program.reader.reducedBufferReady) program.reader.linePositionMode = false;
}

enum class Fill { Done, NotUtf8, Full };

// Cuts the item's lines into display lines; stops early when a line is not
// UTF-8 (the item is then shown as code page 437, or through the chosen
// fallback) or the buffer is full. A line longer than the reader's block
// is cut as it is read, a block at a time, so that it is never held whole
// beside its display lines.
Fill fillBuffer(Program& program, const ItemRange& span, Charset charset, std::int64_t limit,
                const mail::Fallback* convert) {
  TextBuffer& buffer = program.textBuffer;
  buffer.assign(1, std::string());
  // The display lines take about the item's bytes; room for them at once
  // keeps a huge item from being moved as it grows.
  std::int64_t bytes = span.end - span.begin;
  if (bytes > std::int64_t{64} << 20)
    buffer.reserve(static_cast<std::size_t>(bytes + bytes / 16),
                   static_cast<std::size_t>(bytes / displayColumns + 16));
  std::size_t block = blockFor(span);
  LineReader reader(*program.sourceFile, span.begin, block, block);
  reader.watch(program.reader.onRead);
  const Charset cutAs = convert != nullptr ? Charset::Utf8 : charset;
  DisplayLineCutter longLine(buffer, cutAs);
  reader.streamLongLines([&](std::string_view piece) {
    if (convert != nullptr)
      longLine.add(mail::fallbackToUtf8(piece, *convert));
    else
      longLine.add(piece);
  });
  SourceLine line;
  while (reader.next(line)) {
    if (line.length > static_cast<std::int64_t>(line.text.size())) {
      longLine.finish();
      if (longLine.notUtf8()) return Fill::NotUtf8;
      longLine.reset();
    } else if (convert != nullptr) {
      appendDisplayLines(buffer, mail::fallbackToUtf8(line.text, *convert), Charset::Utf8);
    } else {
      if (charset == Charset::Utf8 && !isValidUtf8(line.text)) return Fill::NotUtf8;
      appendDisplayLines(buffer, line.text, charset);
    }
    if (limit >= 0 && static_cast<std::int64_t>(buffer.size()) - 1 > limit) return Fill::Full;
    if (itemComplete(span, line)) break;
  }
  return Fill::Done;
}

// The lines the buffer may take, -1 for no limit; the reduced buffer keeps
// two entries spare, as the sizing assumes.
std::int64_t bufferLimit(const ReaderState& r) {
  return r.lowMemoryMode ? std::max<std::int64_t>(r.reducedBufferLines - 2, 0) : -1;
}

// The host may refuse memory that the free memory promised (a limit on the
// address space, overcommit switched off): the item is then shown from the
// file, and the user is told why it looks so.
void reportOutOfMemory(Program& program) {
  TextBuffer().swap(program.textBuffer);
  showMessage(program,
              "Not enough memory for this item: its lines are shown from the file  [any key]",
              true);
}

Fill fillWithin(Program& program, const ItemRange& span, Charset charset, std::int64_t limit,
                const mail::Fallback* convert = nullptr) {
  try {
    return fillBuffer(program, span, charset, limit, convert);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(program);
    return Fill::Full;
  }
}

bool loadLines(Program& program, const ItemRange& span) {
  ProgramState& s = program.state;
  std::int64_t limit = bufferLimit(program.reader);
  Charset charset = Charset::Utf8;
  Fill fill = fillWithin(program, span, charset, limit);
  if (fill == Fill::NotUtf8 && !program.reader.fallback.name.empty()) {
    fill = fillWithin(program, span, charset, limit, &program.reader.fallback);
  } else if (fill == Fill::NotUtf8) {
    charset = Charset::Cp437;
    fill = fillWithin(program, span, charset, limit);
  }
  if (fill == Fill::Full) return false;
  if (program.textBuffer.size() == 1) program.textBuffer.emplace_back();
  program.reader.itemCharset = charset;
  s.loadedLineCount = static_cast<std::int64_t>(program.textBuffer.size()) - 1;
  s.showFromFile = false;
  return true;
}

// Enough of an item to hold its header block: whether it is MIME is told
// without reading a large item whole.
constexpr std::int64_t headerProbe = 64 * 1024;

std::optional<std::string> readSpan(Program& program, std::int64_t begin, std::int64_t end) {
  std::string bytes(static_cast<std::size_t>(end - begin), '\0');
  if (readBytesAt(*program.sourceFile, begin, bytes.data(), end - begin) < end - begin)
    return std::nullopt;
  return bytes;
}

// Cuts the last line off when it is a single period.
bool endsWithPeriodLine(std::string_view& item) {
  std::string_view rest = item;
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
  if (rest.empty() || rest.back() != '.') return false;
  rest.remove_suffix(1);
  if (!rest.empty() && rest.back() != '\n' && rest.back() != '\r') return false;
  item = rest;
  return true;
}

// A file of a series that is one message: it begins with a header field
// or an mbox postmark.
bool beginsAsMessage(std::string_view head) {
  std::string_view line = head.substr(0, head.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return mail::isPostmark(line) || mail::isFieldLine(line);
}

bool decodesAsMail(Program& program, const ItemRange& span) {
  const ProgramState& s = program.state;
  const bool series = s.format == Format::FileSeries;
  if (!isMailFormat(s.format) && !series) return false;
  // The text before an mbox's first postmark is shown as it stands.
  if (program.reader.mboxSource) return !(program.reader.mboxLeadText && s.itemNo == 1);
  auto head = readSpan(program, span.begin, std::min(span.end, span.begin + headerProbe));
  if (!head) return false;
  if (series && !beginsAsMessage(*head)) return false;
  if (mail::hasMimeHeader(*head)) return true;
  // Encoded words in the header block are decoded as well.
  std::string_view block = *head;
  std::size_t end = std::min(block.find("\n\n"), block.find("\n\r\n"));
  return block.substr(0, end).find("=?") != std::string_view::npos;
}

// The item decoded by the mail module: display lines in UTF-8, each with
// the kind and part of the line it was cut from.
bool loadMailItem(Program& program, const ItemRange& span) {
  ProgramState& s = program.state;
  ReaderState& r = program.reader;
  auto bytes = readSpan(program, span.begin, span.end);
  if (!bytes) return false;
  mail::ShowOptions options{s.showFullHeader, s.format == Format::NewsMail, r.fallback};
  // The period line that ends a News/Mail item is shown after the decoded text.
  const std::string_view item = mailBytes(program, *bytes);
  const bool periodLine = item.size() < bytes->size();
  mail::ShownItem shown = mail::showItem(item, options);
  if (periodLine) shown.lines.push_back({".", mail::LineKind::Text, 0});
  program.textBuffer.assign(1, std::string());
  r.lineParts.assign(1, {});
  for (const mail::ShownLine& line : shown.lines) {
    const std::size_t first = program.textBuffer.size();
    if (line.wraps) {
      appendWrappedLines(program.textBuffer, line.text, Charset::Utf8);
    } else {
      appendDisplayLines(program.textBuffer, line.text, Charset::Utf8);
    }
    r.lineParts.resize(program.textBuffer.size(), {line.kind, line.part, line.wraps});
    r.lineParts[first].joined = false;
  }
  if (program.textBuffer.size() == 1) {
    program.textBuffer.emplace_back();
    r.lineParts.emplace_back();
  }
  // The reduced buffer holds no more: the item is loaded as it stands.
  std::int64_t limit = bufferLimit(r);
  if (limit >= 0 && static_cast<std::int64_t>(program.textBuffer.size()) - 1 > limit) {
    r.lineParts.clear();
    return false;
  }
  r.attachments = std::move(shown.attachments);
  r.itemCharset = Charset::Utf8;
  r.mailDecoded = true;
  s.loadedLineCount = static_cast<std::int64_t>(program.textBuffer.size()) - 1;
  s.showFromFile = false;
  return true;
}

bool loadAsMail(Program& program, const ItemRange& span) {
  try {
    return decodesAsMail(program, span) && loadMailItem(program, span);
  } catch (const std::bad_alloc&) {
    program.reader.mailDecoded = false;
    return false;
  }
}

}  // namespace

ItemRange itemRange(const Program& program) {
  return itemRange(program, program.state.itemNo);
}

void loadItem(Program& program) {
  ProgramState& s = program.state;
  program.reader.itemLoaded = true;
  if (!program.sourceFile) {
    program.textBuffer.assign(2, std::string());
    s.loadedLineCount = 1;
    s.showFromFile = false;
    return;
  }
  const ItemRange span = itemRange(program);
  ReaderState& r = program.reader;
  // The source was cut since the pass found the item: nothing of it is left.
  if (span.end > span.begin && program.sourceFile->currentSize() <= span.begin) {
    program.textBuffer.assign(2, std::string());
    s.loadedLineCount = 1;
    s.showFromFile = false;
    r.mailDecoded = false;
    r.lineParts.clear();
    r.attachments.clear();
    showMessage(program,
                "Item " + std::to_string(s.itemNo) +
                    " can no longer be read: the file has changed  [any key]",
                true);
    return;
  }
  r.mailDecoded = false;
  r.lineParts.clear();
  r.attachments.clear();
  if (!(r.lowMemoryMode && r.linePositionMode) && loadAsMail(program, span)) return;
  if (program.reader.lowMemoryMode && program.reader.linePositionMode) {
    loadPositions(program, span);
    return;
  }
  if (loadLines(program, span)) return;
  program.reader.linePositionMode = true;
  loadPositions(program, span);
}

std::string_view mailBytes(const Program& program, std::string_view item) {
  if (program.state.format == Format::NewsMail && !program.reader.mboxSource)
    endsWithPeriodLine(item);
  return item;
}

}  // namespace mavrino::reading
