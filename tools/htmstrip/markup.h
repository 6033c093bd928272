#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "gumboCalls.h"

namespace htmstrip {

// Tag names map to gumbo's enum; each category is a bit set over it.
using TagSet = std::bitset<GUMBO_TAG_LAST + 1>;

inline TagSet tagSet(std::initializer_list<GumboTag> tags) {
  TagSet set;
  for (const GumboTag t : tags) set.set(t);
  return set;
}

// Elements that never have content.
extern const TagSet kVoidTags;
// Elements whose content the tokenizer reads as text up to their end tag.
extern const TagSet kRawTextTags;
// Elements that the parser keeps on its list of formatting to reopen.
extern const TagSet kFormattingTags;
// The parser's "special" elements.
extern const TagSet kSpecial;
// Where the parser stops looking for an open element, in its four scopes.
extern const TagSet kScope, kButtonScope, kListScope, kTableScope;
// Elements whose end tag closes whatever is open inside them.
extern const TagSet kBlockEnds;
// Start tags that close an open <p>.
extern const TagSet kClosesParagraph;
extern const TagSet kHeadings;

// One token of a page, as the parser's tokenizer would cut it. Text is
// whatever lies between two tokens.
struct Token {
  enum Kind { Text, StartTag, EndTag, Comment, Other, End };
  Kind kind = End;
  std::size_t begin = 0, end = 0;  // its bytes
  GumboTag tag = GUMBO_TAG_UNKNOWN;
  std::string_view name;  // as written, for tags
  bool selfClosing = false;
  std::size_t attributes = 0;  // how many the tag holds
  std::size_t keptEnd = 0;     // where the attributes it may keep end, when it holds more
  bool closed = true;          // false when the page ends inside it

  static Token span(Kind kind, std::size_t begin, std::size_t end) {
    Token t;
    t.kind = kind;
    t.begin = begin;
    t.end = end;
    return t;
  }
};

// Cuts a page into tokens. Raw text (scripts, styles, text areas) is not
// markup; the caller says when a start tag opens it, since inside SVG and
// MathML it does not.
class Tokenizer {
 public:
  Tokenizer(std::string_view page, std::size_t keptAttributes = 0)
      : s_(page), keptAttributes_(keptAttributes) {}

  Token next();
  // Reads the content of raw-text element `tag` as one Text token; its end
  // tag follows as the next token. Script escapes ("<!--" inside a script)
  // are not followed; `escaped` tells whether the text had one.
  Token rawText(GumboTag tag, bool& escaped);

  std::size_t position() const { return pos_; }

 private:
  Token tag(Token::Kind kind);
  Token comment();
  Token until(std::string_view marker);
  void attributes(Token& t);

  std::string_view s_;
  std::size_t keptAttributes_;
  std::size_t pos_ = 0;
};

// Tag names compare without regard to case; unknown tags by their name.
bool sameTag(const Token& a, GumboTag tag, std::string_view name);

}  // namespace htmstrip
