#include "reading/lineReader.h"

#include <algorithm>

#include "core/ReadBlock.h"
#include "core/namespaces.h"

namespace mavrino::reading {

LineReader::LineReader(InputFile& file, std::int64_t start, std::size_t blockSize,
                       std::size_t lineLimit)
    : file_(file),
      buf_(std::max<std::size_t>(blockSize, 16)),
      lineLimit_(lineLimit),
      blockStart_(start) {
  if (lineLimit_ > buf_.size()) lineLimit_ = buf_.size();
}

LineReader::LineReader(InputFile& file, std::int64_t start, ReadBlock&& block,
                       std::size_t lineLimit)
    : file_(file), buf_(std::move(block)), lineLimit_(lineLimit), blockStart_(start) {
  if (buf_.size() < 16) buf_.resize(16);
}

void LineReader::refill(std::int64_t most) {
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    blockStart_ += static_cast<std::int64_t>(begin_);
    begin_ = 0;
  }
  if (end_ == buf_.size()) return;
  const std::int64_t at = blockStart_ + static_cast<std::int64_t>(end_);
  auto want = static_cast<std::int64_t>(buf_.size() - end_);
  // Past the limit only the last line is wanted, which is usually short:
  // reads past it begin small and grow for a longer line.
  constexpr std::int64_t firstTailStep = 4 << 10, lastTailStep = 64 << 10;
  // Below it, no more than up to it and the first step: a reader of a
  // small piece does not read a whole block.
  if (at >= limit_) {
    want = std::min(want, tailStep_);
    tailStep_ = std::min(tailStep_ * 2, lastTailStep);
  } else if (limit_ - at < want - firstTailStep) {
    want = limit_ - at + firstTailStep;
  }
  want = std::min(want, most);
  std::int64_t n = file_.readAt(at, buf_.data() + end_, want);
  if (n <= 0) {
    eof_ = true;
    failed_ = n < 0;
    return;
  }
  end_ += static_cast<std::size_t>(n);
  if (onRead_) onRead_(blockStart_ + static_cast<std::int64_t>(end_));
}

// A line that fills the whole block: either the block grows, or the line's
// start is kept aside and the rest is only measured.
void LineReader::overlongLine(SourceLine& line) {
  if (lineLimit_ == 0 || buf_.size() < lineLimit_) {
    buf_.resize(lineLimit_ == 0 ? buf_.size() * 2 : std::min(buf_.size() * 2, lineLimit_));
    refill();
    next(line);
    return;
  }
  longPrefix_.assign(buf_.data(), lineLimit_);
  std::int64_t start = blockStart_;
  std::int64_t length = 0;
  for (;;) {
    std::size_t cut = anyLineEnd();
    if (cut < end_ && !waitsForLf(cut)) {
      SourceLine rest;
      if (onLongPiece_) onLongPiece_(std::string_view(buf_.data() + begin_, cut - begin_));
      hand(rest, cut - begin_, endLength(cut));
      length += rest.length;
      line.next = rest.next;
      break;
    }
    std::size_t upTo = cut < end_ ? cut : end_;  // a lone CR at the end waits for its LF
    if (onLongPiece_) onLongPiece_(std::string_view(buf_.data() + begin_, upTo - begin_));
    length += static_cast<std::int64_t>(upTo - begin_);
    begin_ = upTo;
    if (eof_) {
      line.next = blockStart_ + static_cast<std::int64_t>(end_);
      break;
    }
    // The rest of the line comes in reads that stay in the processor's
    // cache, not the whole block each time.
    constexpr std::int64_t step = 256 << 10;
    refill(step);
  }
  if (longPrefix_.size() > static_cast<std::size_t>(length))
    longPrefix_.resize(static_cast<std::size_t>(length));
  line.text = longPrefix_;
  line.hasTab = longPrefix_.find('\t') != std::string::npos;
  line.hasHighByte = std::any_of(longPrefix_.begin(), longPrefix_.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  line.start = start;
  line.length = length;
}

std::string readLineAt(InputFile& file, std::int64_t position, std::size_t limit) {
  std::string bytes(limit, '\0');
  std::int64_t n = file.readAt(position, bytes.data(), static_cast<std::int64_t>(limit));
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  std::size_t cut = bytes.find_first_of("\r\n");
  if (cut != std::string::npos) bytes.resize(cut);
  return bytes;
}

std::int64_t readBytesAt(InputFile& file, std::int64_t position, char* to, std::int64_t n) {
  std::int64_t got = 0;
  while (got < n) {
    std::int64_t read = file.readAt(position + got, to + got, n - got);
    if (read <= 0) break;
    got += read;
  }
  return got;
}

}  // namespace mavrino::reading
