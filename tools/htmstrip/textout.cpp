/*
 * Builds the output line by line, putting the prefixes of the open indents before each text and
 * holding a requested blank back until more text arrives. Every popIndent() needs an earlier
 * pushIndent(), as it reads the innermost indent without checking. Text, prefixes and the pending
 * blank come together in line(), while appendToLast() extends a line already stored.
 */
#include "textout.h"

#include <algorithm>

#include "wrap.h"

namespace htmstrip {

namespace {

void trimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// A no-break space keeps words together while wrapping; on output it is a blank.
std::string withPlainSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      out += ' ';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void TextOut::pushIndent(std::string first, std::string rest) {
  prefixWidth_ += static_cast<int>(rest.size());
  indents_.push_back({std::move(first), std::move(rest)});
}

void TextOut::popIndent() {
  prefixWidth_ -= static_cast<int>(indents_.back().rest.size());
  indents_.pop_back();
  // A pending blank must not count an indent that is gone, or prefix() would index past the end of
  // indents_.
  blankDepth_ = std::min(blankDepth_, indents_.size());
}

void TextOut::blank() {
  if (lines_.empty()) return;
  // Repeated requests keep the shallowest depth: asked for at depth 2 and again at depth 1, the
  // blank carries one prefix.
  blankDepth_ = blankPending_ ? std::min(blankDepth_, indents_.size()) : indents_.size();
  blankPending_ = true;
}

// Deep nesting would leave no room for text, so past a limit only the
// innermost part of the prefix is kept.
int TextOut::maxPrefix() const {
  // At width 80 text keeps 32 columns and prefixes get up to 48; at width 10 it keeps 8, leaving
  // 2.
  return width_ - std::min(width_, std::max(8, width_ * 2 / 5));
}

int TextOut::textWidth() const {
  return width_ - std::min(prefixWidth_, maxPrefix());
}

std::string TextOut::prefix(bool consumeFirst, std::size_t depth) {
  std::string p;
  for (std::size_t k = 0; k < depth; ++k) {
    Indent& in = indents_[k];
    p += (consumeFirst && !in.used) ? in.first : in.rest;
    if (consumeFirst) in.used = true;
  }
  const auto limit = static_cast<std::size_t>(maxPrefix());
  if (p.size() > limit) p.erase(0, p.size() - limit);
  return p;
}

void TextOut::emptyLine() {
  if (lines_.empty()) return;
  // Uses up the `first` prefixes as a text line would, and stands in for a pending blank.
  std::string gap = prefix(true, indents_.size());
  trimRight(gap);
  lines_.push_back(std::move(gap));
  blankPending_ = false;
}

bool TextOut::appendToLast(std::string_view text) {
  if (lines_.empty() || lines_.back().empty() ||
      displayWidth(lines_.back()) + displayWidth(text) > width_)
    return false;
  lines_.back() += text;
  return true;
}

int TextOut::line(std::string_view text) {
  std::string body =
      text.find('\xC2') == std::string_view::npos ? std::string(text) : withPlainSpaces(text);
  trimRight(body);
  if (body.empty()) {
    blank();
    return 0;
  }
  if (blankPending_) {
    // Passing false leaves unused `first` prefixes for the text line that follows.
    std::string gap = prefix(false, blankDepth_);
    trimRight(gap);
    lines_.push_back(std::move(gap));
    blankPending_ = false;
  }
  const int width = displayWidth(body);
  lines_.push_back(prefix(true, indents_.size()) + body);
  return width;
}

}  // namespace htmstrip
