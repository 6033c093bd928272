// Plain-text search: a pattern with smart case (no upper-case letter: case
// is ignored, by Unicode's lower-case mapping), matched in shown lines, and
// a fast scan of raw bytes for the places that may hold a match.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mavrino::core {

class SearchPattern {
 public:
  SearchPattern() = default;
  // The text as typed, UTF-8; a backslash or a dot is just itself.
  explicit SearchPattern(std::string_view text);

  const std::string& text() const { return text_; }
  bool empty() const { return folded_.empty(); }
  bool ignoresCase() const { return ignoreCase_; }

  // Where the pattern stands in a line of UTF-8 text (another charset must
  // be shown as UTF-8 first): [begin, end) byte spans, never starting
  // inside a character, one after the other without overlap.
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  std::vector<Span> find(std::string_view line) const;
  bool occursIn(std::string_view line) const;

  // The matches in a paragraph wrapped into rows, which it reads as joined
  // by one blank each: per row, the parts of it that matches cover (byte
  // spans of the row) and whether a match begins there.
  struct RowMatches {
    std::vector<std::vector<Span>> covered;
    std::vector<bool> begins;
  };
  RowMatches findInRows(const std::vector<std::string_view>& rows) const;

  // The bytes that any match shows literally in its source, whatever the
  // source's charset: the longest run of the pattern's visible ASCII
  // characters (blanks may stand for a TAB, and other characters may be
  // code page 437 bytes). Empty when there is no such run: then every
  // place may hold a match.
  const std::string& anchor() const { return anchor_; }

  // The first place in [from, to) where the anchor starts, compared as the
  // pattern compares (ASCII letters caseless when case is ignored), with
  // the pattern's other runs of visible ASCII around it in their raw form:
  // between two runs only bytes that may show as the blanks and the other
  // characters of the pattern there (blanks and TABs for blanks, up to
  // four bytes from 128 on or a control for each other character). Bytes
  // from `before` on and up to `limit` may be read. nullptr
  // when there is none; with an empty anchor, `from` itself.
  const char* scan(const char* from, const char* to, const char* limit,
                   const char* before = nullptr) const;
  // The most bytes a match takes in its source.
  std::size_t rawBytes() const { return 4 * folded_.size(); }

 private:
  std::string text_;
  std::u32string folded_;
  bool ignoreCase_ = false;
  std::string anchor_;
  // The runs of visible ASCII in order, the pattern characters between
  // each two, and which run is the anchor.
  std::vector<std::string> runs_;
  struct Gap {
    std::size_t blanks = 0, others = 0;
    bool empty() const { return blanks == 0 && others == 0; }
    std::size_t most() const { return blanks + 4 * others; }
  };
  std::vector<Gap> gaps_;
  // The characters before the first run and after the last.
  Gap leadGap_, trailGap_;
  std::size_t anchorRun_ = 0;
  bool rawFormAround(const char* at, const char* lowest, const char* limit) const;
  // Two anchor positions, the rarest bytes, checked side by side.
  std::size_t probe1_ = 0, probe2_ = 0;
};

// A code point as a caseless search compares it.
char32_t foldCase(char32_t cp);

}  // namespace mavrino::core
