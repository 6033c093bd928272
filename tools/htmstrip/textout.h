#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace htmstrip {

// Collects output lines under a stack of indent prefixes (list markers,
// quote marks) and keeps blank lines single: a blank is only requested and
// appears once before the next text, never at the start or the end.
class TextOut {
 public:
  explicit TextOut(int width) : width_(width) {}

  // `first` prefixes the next line written, `rest` every line after it;
  // both have the same width.
  void pushIndent(std::string first, std::string rest);
  void popIndent();

  void blank();

  // Writes one line under the current prefixes and returns its width.
  // Trailing blanks are dropped; an empty line becomes a blank request.
  int line(std::string_view text);

  // Writes an empty line even where blank lines would merge, as in
  // preformatted text; nothing at the very start.
  void emptyLine();

  // Adds text to the end of the last line if it fits in the width there.
  bool appendToLast(std::string_view text);

  // Columns left for text after the prefixes.
  int textWidth() const;
  int prefixWidth() const { return width_ - textWidth(); }
  std::size_t size() const { return lines_.size(); }

  std::vector<std::string> take() { return std::move(lines_); }

 private:
  struct Indent {
    std::string first, rest;
    bool used = false;
  };

  // The prefixes of the outermost `depth` indents.
  std::string prefix(bool consumeFirst, std::size_t depth);
  int maxPrefix() const;

  std::vector<Indent> indents_;
  std::vector<std::string> lines_;
  bool blankPending_ = false;
  std::size_t blankDepth_ = 0;  // a blank line only carries the prefixes open when it was asked for
  int width_;
  int prefixWidth_ = 0;
};

}  // namespace htmstrip
