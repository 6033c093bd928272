// Streams a source in large blocks and hands out its lines without an
// allocation per line. A line ends at CR LF, CR or LF; the end is not part
// of the line's text. Positions here count from 0, as InputFile does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostFs.h"

struct SourceLine {
  // The line without its end; for a line longer than the reader's limit,
  // only its first bytes.
  std::string_view text;
  std::int64_t start = 0;   // position of its first byte
  std::int64_t length = 0;  // bytes of the whole line, without its end
  std::int64_t next = 0;    // position after its end
};

class LineReader {
 public:
  static constexpr std::size_t defaultBlock = std::size_t{4} << 20;

  // `lineLimit` 0 lets the block grow to hold any line; otherwise a longer
  // line is handed out as its first `lineLimit` bytes (with its full length).
  LineReader(InputFile& file, std::int64_t start, std::size_t blockSize = defaultBlock,
             std::size_t lineLimit = 0);

  // The next line; false at the end of the file (or after a read error).
  bool next(SourceLine& line) {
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

 private:
  static constexpr std::size_t unknown = static_cast<std::size_t>(-1);

  // Where the next CR or LF at or after begin_ lies; end_ when none is in the block.
  std::size_t lineEnd() { return std::min(find(nextLf_, '\n'), find(nextCr_, '\r')); }
  std::size_t find(std::size_t& cached, char c) {
    if (cached == unknown || cached < begin_) {
      const void* hit = std::memchr(buf_.data() + begin_, c, end_ - begin_);
      cached = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - buf_.data()) : end_;
    }
    return cached;
  }
  // A CR at the end of the bytes read: its LF may start the next block.
  bool waitsForLf(std::size_t cut) const { return buf_[cut] == '\r' && cut + 1 == end_ && !eof_; }
  std::size_t endLength(std::size_t cut) const {
    return (buf_[cut] == '\r' && cut + 1 < end_ && buf_[cut + 1] == '\n') ? 2 : 1;
  }
  void hand(SourceLine& line, std::size_t length, std::size_t endBytes) {
    line.text = std::string_view(buf_.data() + begin_, length);
    line.start = blockStart_ + static_cast<std::int64_t>(begin_);
    line.length = static_cast<std::int64_t>(length);
    begin_ += length + endBytes;
    line.next = blockStart_ + static_cast<std::int64_t>(begin_);
  }
  // Moves the unread bytes to the front and reads more; sets eof_ at the end.
  void refill();
  void overlongLine(SourceLine& line);

  InputFile& file_;
  std::vector<char> buf_;
  std::size_t lineLimit_;
  std::size_t begin_ = 0;         // first unread byte of the block
  std::size_t end_ = 0;           // end of the bytes read into the block
  std::int64_t blockStart_ = 0;   // file position of buf_[0]
  std::size_t nextLf_ = unknown;  // cached search results
  std::size_t nextCr_ = unknown;
  bool eof_ = false;
  bool failed_ = false;
  std::string longPrefix_;  // the handed-out start of an overlong line
};

// Reads one line at a position, at most `limit` bytes of it.
std::string readLineAt(InputFile& file, std::int64_t position, std::size_t limit = 4096);
