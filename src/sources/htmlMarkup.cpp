#include "sources/htmlMarkup.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/ReadBlock.h"
#include "core/namespaces.h"

namespace mavrino::sources {

namespace {

constexpr int linesExamined = 10;
constexpr std::size_t blockSize = 64 * 1024;

// Follows the bytes line by line; a line ends at CR or at LF, so the LF of
// a CR LF pair is an empty line of its own, which does not count. Lines can
// be of any length: only the last five bytes of a tag line are kept.
class MarkupScan {
 public:
  // Takes one byte; false once the answer is known.
  bool take(char c) {
    if (c == '\r' || c == '\n') return endLine();
    if (atStart_) {
      if (c == ' ') return true;
      atStart_ = false;
      tagLine_ = c == '<';
    }
    if (tagLine_) {
      for (std::size_t i = 0; i + 1 < tail_.size(); ++i) tail_[i] = tail_[i + 1];
      tail_.back() = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      std::string_view last(tail_.data(), tail_.size());
      found_ = last == "<HTML" || last == "<HEAD";
    }
    return !found_;
  }
  bool found() const { return found_; }

 private:
  bool endLine() {
    if (!atStart_) ++counted_;
    atStart_ = true;
    tagLine_ = false;
    tail_.fill(' ');
    return counted_ < linesExamined;
  }

  int counted_ = 0;
  bool atStart_ = true;
  bool tagLine_ = false;
  bool found_ = false;
  std::array<char, 5> tail_{' ', ' ', ' ', ' ', ' '};
};

}  // namespace

bool looksLikeHtml(InputFile& file, std::int64_t limit) {
  MarkupScan scan;
  ReadBlock block(blockSize);
  for (std::int64_t position = 0; position < limit;) {
    const std::int64_t want = std::min(static_cast<std::int64_t>(block.size()), limit - position);
    std::int64_t n = file.readAt(position, block.data(), want);
    if (n <= 0) return scan.found();
    // A UTF-8 byte order mark opens many saved pages; it is no text of the line.
    std::int64_t i = position == 0 && std::string_view(block.data(), static_cast<std::size_t>(n))
                                          .starts_with("\xEF\xBB\xBF")
                         ? 3
                         : 0;
    for (; i < n; ++i)
      if (!scan.take(block[static_cast<std::size_t>(i)])) return scan.found();
    position += n;
  }
  return scan.found();
}

}  // namespace mavrino::sources
