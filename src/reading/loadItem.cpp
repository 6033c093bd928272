#include "reading/loadItem.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ReadBlock.h"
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

enum class Fill { Done, NotUtf8, Full, Paused };

// Cuts the item's lines into display lines, a block of the source at a
// time; it may stop after a block and go on later from there, so that the
// first page of a huge item is shown before the rest is read. A line that
// runs past its block goes to the cutter in pieces, so that it is never
// held whole beside its display lines. It stops early when a line is not
// UTF-8 (the item is then shown as code page 437, or through the chosen
// fallback) or the buffer is full.
class ItemFill {
 public:
  ItemFill(Program& program, const ItemRange& span, Charset charset, std::int64_t limit,
           const mail::Fallback* convert)
      : program_(program),
        span_(span),
        charset_(charset),
        limit_(limit),
        convert_(convert),
        cutter_(program.textBuffer, convert != nullptr ? Charset::Utf8 : charset),
        block_(blockFor(span)),
        at_(span.begin) {
    TextBuffer& buffer = program.textBuffer;
    buffer.assign(1, std::string());
    // The display lines take about the item's bytes; room for them at once
    // keeps a huge item from being moved as it grows.
    std::int64_t bytes = span.end - span.begin;
    if (bytes > std::int64_t{64} << 20)
      buffer.reserve(static_cast<std::size_t>(bytes + bytes / 16),
                     static_cast<std::size_t>(bytes / displayColumns + 16));
  }

  // Goes on to the item's end, or until the block that reaches `pauseAt` in
  // the source is cut (-1: no pause).
  Fill run(std::int64_t pauseAt) {
    while (at_ < span_.end) {
      const std::int64_t want =
          std::min<std::int64_t>(static_cast<std::int64_t>(block_.size()), span_.end - at_);
      const std::int64_t got =
          std::max<std::int64_t>(readBytesAt(*program_.sourceFile, at_, block_.data(), want), 0);
      at_ += got;
      const bool last = got < want || at_ >= span_.end;
      if (program_.reader.onRead) program_.reader.onRead(at_);
      Fill fill = cutBlock(std::string_view(block_.data(), static_cast<std::size_t>(got)), last);
      if (fill != Fill::Done || last) return fill;
      if (pauseAt >= 0 && at_ >= pauseAt) return Fill::Paused;
    }
    return inLine_ ? endLine({}) : Fill::Done;
  }

 private:
  static constexpr std::size_t notLooked = std::string_view::npos - 1;

  // Where the next CR or LF at or after `from` lies in the block (npos for
  // none); each is looked for once per block, not once per line.
  std::size_t lineEnd(std::string_view text, std::size_t from) {
    auto next = [&](std::size_t& found, char c) {
      if (found == notLooked || (found != std::string_view::npos && found < from)) {
        const void* at = std::memchr(text.data() + from, c, text.size() - from);
        found = at == nullptr
                    ? std::string_view::npos
                    : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
      }
      return found;
    };
    return std::min(next(lf_, '\n'), next(cr_, '\r'));
  }

  Fill cutBlock(std::string_view text, bool last) {
    lf_ = cr_ = notLooked;
    std::size_t i = 0;
    // A CR that ended the block before: its LF belongs to it.
    if (afterCr_ && !text.empty() && text[0] == '\n') i = 1;
    afterCr_ = false;
    while (i < text.size()) {
      const std::size_t end = lineEnd(text, i);
      if (end == std::string_view::npos) {
        if (last) return endLine(text.substr(i));
        return piece(text.substr(i));
      }
      if (Fill fill = endLine(text.substr(i, end - i)); fill != Fill::Done) return fill;
      i = end + 1;
      if (text[end] == '\r') {
        if (i < text.size() && text[i] == '\n') ++i;
        afterCr_ = i == text.size();
      }
    }
    return last && inLine_ ? endLine({}) : Fill::Done;
  }

  // The bytes of a line that goes on in the next block.
  Fill piece(std::string_view text) {
    inLine_ = true;
    if (convert_ != nullptr)
      cutter_.add(mail::fallbackToUtf8(text, *convert_));
    else
      cutter_.add(text);
    if (cutter_.notUtf8()) return Fill::NotUtf8;
    return full() ? Fill::Full : Fill::Done;
  }

  Fill endLine(std::string_view text) {
    TextBuffer& buffer = program_.textBuffer;
    if (inLine_) {
      if (Fill fill = piece(text); fill != Fill::Done) return fill;
      cutter_.finish();
      inLine_ = false;
      if (cutter_.notUtf8()) return Fill::NotUtf8;
      cutter_.reset();
    } else if (convert_ != nullptr) {
      appendDisplayLines(buffer, mail::fallbackToUtf8(text, *convert_), Charset::Utf8);
    } else {
      if (charset_ == Charset::Utf8 && !isValidUtf8(text)) return Fill::NotUtf8;
      appendDisplayLines(buffer, text, charset_);
    }
    return full() ? Fill::Full : Fill::Done;
  }

  bool full() const {
    return limit_ >= 0 && static_cast<std::int64_t>(program_.textBuffer.size()) - 1 > limit_;
  }

  Program& program_;
  const ItemRange span_;
  const Charset charset_;
  const std::int64_t limit_;
  const mail::Fallback* const convert_;
  DisplayLineCutter cutter_;
  ReadBlock block_;
  std::int64_t at_;       // the next byte of the source to read
  bool inLine_ = false;   // a line began in an earlier block
  bool afterCr_ = false;  // the last block ended with a CR
  std::size_t lf_ = notLooked;
  std::size_t cr_ = notLooked;
};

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

Fill runWithin(Program& program, ItemFill& fill, std::int64_t pauseAt) {
  try {
    return fill.run(pauseAt);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(program);
    return Fill::Full;
  }
}

Fill fillWhole(Program& program, const ItemRange& span, Charset charset, std::int64_t limit,
               const mail::Fallback* convert = nullptr) {
  try {
    ItemFill fill(program, span, charset, limit, convert);
    return runWithin(program, fill, -1);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(program);
    return Fill::Full;
  }
}

// The buffer holds the item's display lines: the counts follow.
void linesLoaded(Program& program, Charset charset) {
  if (program.textBuffer.size() == 1) program.textBuffer.emplace_back();
  program.reader.itemCharset = charset;
  program.state.loadedLineCount = static_cast<std::int64_t>(program.textBuffer.size()) - 1;
  program.state.showFromFile = false;
}

// After a fill as UTF-8 that ended as `fill`: the item as another charset
// when it is not UTF-8; false when the buffer cannot hold it.
bool settleLines(Program& program, const ItemRange& span, Fill fill) {
  const std::int64_t limit = bufferLimit(program.reader);
  Charset charset = Charset::Utf8;
  if (fill == Fill::NotUtf8 && !program.reader.fallback.name.empty()) {
    fill = fillWhole(program, span, charset, limit, &program.reader.fallback);
  } else if (fill == Fill::NotUtf8) {
    charset = Charset::Cp437;
    fill = fillWhole(program, span, charset, limit);
  }
  if (fill == Fill::Full) return false;
  linesLoaded(program, charset);
  return true;
}

// An item larger than this is shown once its first block is cut; the rest
// is loaded after its first page is on the screen.
constexpr std::int64_t deferredItemBytes = 4 * static_cast<std::int64_t>(LineReader::defaultBlock);

void loadPositionsInstead(Program& program, const ItemRange& span) {
  program.reader.linePositionMode = true;
  loadPositions(program, span);
}

// The rest of a paused fill; true when the lines loaded so far stand.
bool finishLines(Program& program, ItemFill& fill, const ItemRange& span) {
  Fill result = runWithin(program, fill, -1);
  if (result == Fill::Done) {
    linesLoaded(program, Charset::Utf8);
    return true;
  }
  // The rest is not UTF-8 or does not fit: the item is loaded again whole.
  if (!settleLines(program, span, result)) loadPositionsInstead(program, span);
  return false;
}

bool loadLines(Program& program, const ItemRange& span) {
  const std::int64_t limit = bufferLimit(program.reader);
  const bool defer = span.end - span.begin > deferredItemBytes;
  std::shared_ptr<ItemFill> fill;
  Fill result = Fill::Full;
  try {
    fill = std::make_shared<ItemFill>(program, span, Charset::Utf8, limit, nullptr);
    result = runWithin(program, *fill, defer ? span.begin + 1 : -1);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(program);
  }
  if (result != Fill::Paused) return settleLines(program, span, result);
  linesLoaded(program, Charset::Utf8);
  program.reader.loadRest = [&program, fill, span] { return finishLines(program, *fill, span); };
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

// Whether the item is decoded as mail; `head` keeps the bytes of its start
// read to tell (the whole item when it is small).
bool decodesAsMail(Program& program, const ItemRange& span, std::optional<std::string>& head) {
  const ProgramState& s = program.state;
  const bool series = s.format == Format::FileSeries;
  if (!isMailFormat(s.format) && !series) return false;
  // The text before an mbox's first postmark is shown as it stands.
  if (program.reader.mboxSource) return !(program.reader.mboxLeadText && s.itemNo == 1);
  head = readSpan(program, span.begin, std::min(span.end, span.begin + headerProbe));
  if (!head) return false;
  if (series && !beginsAsMessage(*head)) return false;
  if (mail::hasMimeHeader(*head)) return true;
  // Encoded words in the header block are decoded as well.
  std::string_view block = *head;
  std::size_t end = std::min(block.find("\n\n"), block.find("\n\r\n"));
  return block.substr(0, end).find("=?") != std::string_view::npos;
}

// The item decoded by the mail module: display lines in UTF-8, each with
// the kind and part of the line it was cut from. `bytes` holds the item
// when the probe read it whole; otherwise it is read here.
bool loadMailItem(Program& program, const ItemRange& span, std::optional<std::string> bytes) {
  ProgramState& s = program.state;
  ReaderState& r = program.reader;
  if (!bytes || static_cast<std::int64_t>(bytes->size()) != span.end - span.begin)
    bytes = readSpan(program, span.begin, span.end);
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
    std::optional<std::string> head;
    return decodesAsMail(program, span, head) && loadMailItem(program, span, std::move(head));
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
  // A rest still to load belongs to the item loaded before.
  program.reader.loadRest = nullptr;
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
  loadPositionsInstead(program, span);
}

bool itemLoadPending(const Program& program) {
  return static_cast<bool>(program.reader.loadRest);
}

bool finishItemLoad(Program& program) {
  if (!program.reader.loadRest) return true;
  std::function<bool()> rest = std::move(program.reader.loadRest);
  program.reader.loadRest = nullptr;
  return rest();
}

std::string_view mailBytes(const Program& program, std::string_view item) {
  if (program.state.format == Format::NewsMail && !program.reader.mboxSource)
    endsWithPeriodLine(item);
  return item;
}

}  // namespace mavrino::reading
