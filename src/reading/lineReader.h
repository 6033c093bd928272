// Streams a source in large blocks and hands out its lines without an
// allocation per line. A line ends at CR LF, CR or LF; the end is not part
// of the line's text. Positions here count from 0, as InputFile does.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ReadBlock.h"
#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::reading {

struct SourceLine {
  // The line without its end; for a line longer than the reader's limit,
  // only its first bytes.
  std::string_view text;
  std::int64_t start = 0;    // position of its first byte
  std::int64_t length = 0;   // bytes of the whole line, without its end
  std::int64_t next = 0;     // position after its end
  bool hasTab = false;       // a TAB in the handed-out text
  bool hasHighByte = false;  // a byte of 0x80 or more in the handed-out text
};

// Where the first CR or LF of the `size` bytes at `p` lies (`size` when
// none does): a library walk to the first LF, and one for a CR before it.
inline std::size_t firstLineEnd(const char* p, std::size_t size) {
  const void* lf = std::memchr(p, '\n', size);
  const std::size_t upTo =
      lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : size;
  const void* cr = std::memchr(p, '\r', upTo);
  return cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p) : upTo;
}

class LineReader {
 public:
  static constexpr std::size_t defaultBlock = std::size_t{4} << 20;

  // `lineLimit` 0 lets the block grow to hold any line; otherwise a longer
  // line is handed out as its first `lineLimit` bytes (with its full length).
  LineReader(InputFile& file, std::int64_t start, std::size_t blockSize = defaultBlock,
             std::size_t lineLimit = 0);
  // The same with a block given to use, which grows up to the line limit
  // as a longer line needs it: a small block serves a small piece.
  LineReader(InputFile& file, std::int64_t start, ReadBlock&& block, std::size_t lineLimit);

  // The next line; false at the end of the file (or after a read error),
  // or when the next line would begin at or after the limit.
  bool next(SourceLine& line) {
    if (blockStart_ + static_cast<std::int64_t>(begin_) >= limit_) return false;
    for (;;) {
      std::size_t cut = lineEnd();
      if (cut < end_) {
        if (!waitsForLf(cut)) {
          hand(line, cut - begin_, endLength(cut));
          return true;
        }
      } else if (eof_) {
        if (begin_ == end_) return false;
        hand(line, end_ - begin_, 0);
        return true;
      }
      if (begin_ == 0 && end_ == buf_.size()) {
        overlongLine(line);
        return true;
      }
      refill();
    }
  }

  bool failed() const { return failed_; }
  // Lines that begin at or after `limit` are not handed out. The file is
  // read past the limit only as far as the last line before it needs.
  void setLimit(std::int64_t limit) { limit_ = limit; }
  // The file ended (a read gave nothing) at this position.
  bool endedBefore(std::int64_t position) const {
    return eof_ && blockStart_ + static_cast<std::int64_t>(end_) < position;
  }
  // The bytes the block holds now, from the file position heldStart():
  // those of the lines handed out since the last read, and some after.
  std::string_view held() const { return {buf_.data(), end_}; }
  std::int64_t heldStart() const { return blockStart_; }
  // The block, for a reader of the same size to take over without
  // allocating (and clearing) another.
  ReadBlock releaseBlock() { return std::move(buf_); }
  // Called after each read of a block with the file position reached.
  void watch(std::function<void(std::int64_t)> onRead) { onRead_ = std::move(onRead); }
  // With a line limit, every byte of an overlong line goes to `piece` in
  // order, a block at a time, before the line is handed out (as its first
  // bytes and its full length). So a line of any length is taken whole
  // with no more memory than the block.
  void streamLongLines(std::function<void(std::string_view)> piece) {
    onLongPiece_ = std::move(piece);
  }

 private:
  // Where the next CR or LF at or after begin_ lies (end_ when none is in
  // the block); notes a TAB or a byte outside ASCII on the way, so that the
  // width of a plain line is its length without another look at its bytes.
  std::size_t lineEnd() {
    const char* p = buf_.data() + begin_;
    const char* e = buf_.data() + end_;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    for (; e - p >= 16; p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      auto ends = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
      auto tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)));
      auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
      if (ends != 0) {
        unsigned at = static_cast<unsigned>(__builtin_ctz(ends));
        unsigned before = (1u << at) - 1;
        sawTab_ = sawTab_ || (tabs & before) != 0;
        sawHigh_ = sawHigh_ || (high & before) != 0;
        return static_cast<std::size_t>(p + at - buf_.data());
      }
      sawTab_ = sawTab_ || tabs != 0;
      sawHigh_ = sawHigh_ || high != 0;
    }
#endif
    for (; p < e; ++p) {
      if (*p == '\n' || *p == '\r') break;
      sawTab_ = sawTab_ || *p == '\t';
      sawHigh_ = sawHigh_ || static_cast<unsigned char>(*p) >= 0x80;
    }
    return static_cast<std::size_t>(p - buf_.data());
  }
  // Where the next CR or LF at or after begin_ lies, as lineEnd() says,
  // without noting TABs or high bytes: for the tail of an overlong line,
  // whose shown part is measured apart. Two memchr walks are several times
  // faster than the walk that notes them.
  std::size_t anyLineEnd() const {
    return begin_ + firstLineEnd(buf_.data() + begin_, end_ - begin_);
  }
  // A CR at the end of the bytes read: its LF may start the next block.
  bool waitsForLf(std::size_t cut) const {
    return buf_[cut] == '\r' && cut + 1 == end_ && !eof_;
  }
  std::size_t endLength(std::size_t cut) const {
    return (buf_[cut] == '\r' && cut + 1 < end_ && buf_[cut + 1] == '\n') ? 2 : 1;
  }
  void hand(SourceLine& line, std::size_t length, std::size_t endBytes) {
    line.text = std::string_view(buf_.data() + begin_, length);
    line.start = blockStart_ + static_cast<std::int64_t>(begin_);
    line.length = static_cast<std::int64_t>(length);
    begin_ += length + endBytes;
    line.next = blockStart_ + static_cast<std::int64_t>(begin_);
    line.hasTab = sawTab_;
    line.hasHighByte = sawHigh_;
    sawTab_ = false;
    sawHigh_ = false;
  }
  // Moves the unread bytes to the front and reads more (at most `most`
  // bytes); sets eof_ at the end.
  void refill(std::int64_t most = INT64_MAX);
  void overlongLine(SourceLine& line);

  InputFile& file_;
  ReadBlock buf_;
  std::size_t lineLimit_;
  std::size_t begin_ = 0;        // first unread byte of the block
  std::size_t end_ = 0;          // end of the bytes read into the block
  std::int64_t blockStart_ = 0;  // file position of buf_[0]
  bool eof_ = false;
  bool failed_ = false;
  bool sawTab_ = false;     // since the start of the current line
  bool sawHigh_ = false;    // likewise
  std::string longPrefix_;  // the handed-out start of an overlong line
  std::function<void(std::int64_t)> onRead_;
  std::function<void(std::string_view)> onLongPiece_;
  std::int64_t limit_ = INT64_MAX;
  std::int64_t tailStep_ = 4 << 10;  // the next read past the limit
};

// Reads one line at a position, at most `limit` bytes of it.
std::string readLineAt(InputFile& file, std::int64_t position, std::size_t limit = 4096);

// Reads `n` bytes at a position into `to`, in as many reads as the file
// needs; the count read, fewer at the file's end or after a failed read.
std::int64_t readBytesAt(InputFile& file, std::int64_t position, char* to, std::int64_t n);

}  // namespace mavrino::reading
