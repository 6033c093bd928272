/*
 * Cuts an HTML page into tokens at the places where an HTML parser would, and defines the tag sets
 * that describe how such a parser treats each element. next() looks at the bytes after a '<' and
 * hands over to comment(), until() or tag(), and tag() lets attributes() find the closing '>'.
 * They share pos_, which stands on the '<' when a helper starts and just past the token when it
 * returns. After a start tag that opens raw text the caller must call rawText() before next(), or
 * the content is cut as markup. Tokens hold offsets and views into the page, so its bytes must
 * outlive them.
 */
#include "markup.h"

namespace htmstrip {

// IMAGE is listed because the parser turns <image> into <img>.
const TagSet kVoidTags =
    tagSet({GUMBO_TAG_AREA, GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
            GUMBO_TAG_COL, GUMBO_TAG_EMBED, GUMBO_TAG_FRAME, GUMBO_TAG_HR, GUMBO_TAG_IMAGE,
            GUMBO_TAG_IMG, GUMBO_TAG_INPUT, GUMBO_TAG_KEYGEN, GUMBO_TAG_LINK, GUMBO_TAG_META,
            GUMBO_TAG_PARAM, GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK, GUMBO_TAG_WBR});

// PLAINTEXT has no end tag at all, so rawText() gives it the rest of the page.
const TagSet kRawTextTags =
    tagSet({GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE, GUMBO_TAG_XMP,
            GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_PLAINTEXT});

// In "<p><b>one<p>two" the second <p> closes the first together with its <b>, and the parser then
// reopens the <b> around "two".
const TagSet kFormattingTags =
    tagSet({GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM, GUMBO_TAG_FONT,
            GUMBO_TAG_I, GUMBO_TAG_NOBR, GUMBO_TAG_S, GUMBO_TAG_SMALL, GUMBO_TAG_STRIKE,
            GUMBO_TAG_STRONG, GUMBO_TAG_TT, GUMBO_TAG_U});

// The parser's "special" elements.
const TagSet kSpecial =
    tagSet({GUMBO_TAG_ADDRESS,    GUMBO_TAG_APPLET,   GUMBO_TAG_AREA,     GUMBO_TAG_ARTICLE,
            GUMBO_TAG_ASIDE,      GUMBO_TAG_BASE,     GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND,
            GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,     GUMBO_TAG_BR,       GUMBO_TAG_BUTTON,
            GUMBO_TAG_CAPTION,    GUMBO_TAG_CENTER,   GUMBO_TAG_COL,      GUMBO_TAG_COLGROUP,
            GUMBO_TAG_DD,         GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,      GUMBO_TAG_DIV,
            GUMBO_TAG_DL,         GUMBO_TAG_DT,       GUMBO_TAG_EMBED,    GUMBO_TAG_FIELDSET,
            GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,   GUMBO_TAG_FOOTER,   GUMBO_TAG_FORM,
            GUMBO_TAG_FRAME,      GUMBO_TAG_FRAMESET, GUMBO_TAG_H1,       GUMBO_TAG_H2,
            GUMBO_TAG_H3,         GUMBO_TAG_H4,       GUMBO_TAG_H5,       GUMBO_TAG_H6,
            GUMBO_TAG_HEAD,       GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,   GUMBO_TAG_HR,
            GUMBO_TAG_HTML,       GUMBO_TAG_IFRAME,   GUMBO_TAG_IMG,      GUMBO_TAG_INPUT,
            GUMBO_TAG_KEYGEN,     GUMBO_TAG_LI,       GUMBO_TAG_LINK,     GUMBO_TAG_LISTING,
            GUMBO_TAG_MAIN,       GUMBO_TAG_MARQUEE,  GUMBO_TAG_MENU,     GUMBO_TAG_META,
            GUMBO_TAG_NAV,        GUMBO_TAG_NOEMBED,  GUMBO_TAG_NOFRAMES, GUMBO_TAG_NOSCRIPT,
            GUMBO_TAG_OBJECT,     GUMBO_TAG_OL,       GUMBO_TAG_P,        GUMBO_TAG_PARAM,
            GUMBO_TAG_PLAINTEXT,  GUMBO_TAG_PRE,      GUMBO_TAG_SCRIPT,   GUMBO_TAG_SECTION,
            GUMBO_TAG_SELECT,     GUMBO_TAG_SOURCE,   GUMBO_TAG_STYLE,    GUMBO_TAG_SUMMARY,
            GUMBO_TAG_TABLE,      GUMBO_TAG_TBODY,    GUMBO_TAG_TD,       GUMBO_TAG_TEMPLATE,
            GUMBO_TAG_TEXTAREA,   GUMBO_TAG_TFOOT,    GUMBO_TAG_TH,       GUMBO_TAG_THEAD,
            GUMBO_TAG_TITLE,      GUMBO_TAG_TR,       GUMBO_TAG_TRACK,    GUMBO_TAG_UL,
            GUMBO_TAG_WBR,        GUMBO_TAG_XMP});

// Where the parser stops looking for an element ("scope").
const TagSet kScope =
    tagSet({GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TD,
            GUMBO_TAG_TH, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});

// A <p> inside a button does not close a <p> around the button. This must stay below kScope, since
// globals in one file are initialized in order of definition.
const TagSet kButtonScope = kScope | tagSet({GUMBO_TAG_BUTTON});

// The list itself stops the search, so a stray </li> in a nested <ul> cannot close the <li> around
// that list.
const TagSet kListScope = kScope | tagSet({GUMBO_TAG_OL, GUMBO_TAG_UL});

// Cells and captions do not stop this search, so </table> finds its table from inside a <td>.
const TagSet kTableScope = tagSet({GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});

// Ends of these close whatever is open inside them.
const TagSet kBlockEnds =
    tagSet({GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,    GUMBO_TAG_BLOCKQUOTE,
            GUMBO_TAG_BUTTON,  GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,
            GUMBO_TAG_DIV,     GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION,
            GUMBO_TAG_FIGURE,  GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,
            GUMBO_TAG_LISTING, GUMBO_TAG_MAIN,    GUMBO_TAG_MENU,     GUMBO_TAG_NAV,
            GUMBO_TAG_OL,      GUMBO_TAG_PRE,     GUMBO_TAG_SECTION,  GUMBO_TAG_SUMMARY,
            GUMBO_TAG_UL,      GUMBO_TAG_APPLET,  GUMBO_TAG_MARQUEE,  GUMBO_TAG_OBJECT,
            GUMBO_TAG_LI,      GUMBO_TAG_DD,      GUMBO_TAG_DT});

// Start tags that close an open <p> ("in button scope").
const TagSet kClosesParagraph =
    tagSet({GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,      GUMBO_TAG_BLOCKQUOTE,
            GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,        GUMBO_TAG_DIV,
            GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
            GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,     GUMBO_TAG_MAIN,
            GUMBO_TAG_MENU,    GUMBO_TAG_NAV,      GUMBO_TAG_OL,         GUMBO_TAG_P,
            GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY,  GUMBO_TAG_UL,         GUMBO_TAG_H1,
            GUMBO_TAG_H2,      GUMBO_TAG_H3,       GUMBO_TAG_H4,         GUMBO_TAG_H5,
            GUMBO_TAG_H6,      GUMBO_TAG_PRE,      GUMBO_TAG_LISTING,    GUMBO_TAG_FORM,
            GUMBO_TAG_LI,      GUMBO_TAG_DD,       GUMBO_TAG_DT,         GUMBO_TAG_HR,
            GUMBO_TAG_XMP});

// The parser lets the end tag of any heading close whichever heading is open: </h2> ends an <h1>.
const TagSet kHeadings =
    tagSet({GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6});

namespace {

// The tokenizer turns CR into LF before it looks, so CR separates too.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 sequences pass through
// unchanged.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (lower(a[k]) != lower(b[k])) return false;
  return true;
}

}  // namespace

// Unknown tags all share one enum value, so only the name tells <foo> from <bar>; for known tags
// the name is ignored.
bool sameTag(const Token& a, GumboTag tag, std::string_view name) {
  return a.tag == tag && (tag != GUMBO_TAG_UNKNOWN || equalNoCase(a.name, name));
}

Token Tokenizer::next() {
  const std::size_t start = pos_;
  // Further calls at the end of the page keep returning an empty End token.
  if (start >= s_.size()) return Token::span(Token::End, start, start);
  // Text runs to the next '<' that opens something; any other '<' is text.
  std::size_t at = start;
  for (;; ++at) {
    at = s_.find('<', at);
    if (at == std::string_view::npos) {
      at = s_.size();
      break;
    }
    // A '<' in the last byte gets '\0' here, which opens nothing, so "a<" is a single Text token.
    // The '<' in "1 < 2" is text for the same reason, being followed by a blank.
    const char c = at + 1 < s_.size() ? s_[at + 1] : '\0';
    if (c == '!' || c == '?' || c == '/' || isAlpha(c)) break;
  }
  // Text goes out first; the next call finds the same '<' again, this time at its start.
  if (at > start) {
    pos_ = at;
    return Token::span(Token::Text, start, at);
  }
  // Here at equals start, and the loop stopped on a '<' with a byte after it, so this index is in
  // range.
  const char c = s_[at + 1];
  if (c == '!' && s_.compare(at, 4, "<!--") == 0) return comment();
  // Doctypes and "<?" constructs end at the first '>', even one between quotes.
  if (c == '!' || c == '?') return until(">");
  if (c == '/') {
    const char d = at + 2 < s_.size() ? s_[at + 2] : '\0';
    if (isAlpha(d)) return tag(Token::EndTag);
    if (d == '>') {
      pos_ = at + 3;  // "</>" is dropped
      return Token::span(Token::Other, at, pos_);
    }
    // A bare "</" at the end of the page is text, not an unfinished tag.
    if (at + 2 >= s_.size()) {
      pos_ = s_.size();
      return Token::span(Token::Text, at, pos_);
    }
    // Anything else after "</", as in "</3>", is skipped up to the next '>', as the parser makes a
    // comment of it.
    return until(">");
  }
  return tag(Token::StartTag);
}

Token Tokenizer::comment() {
  const std::size_t start = pos_;
  std::size_t at = start + 4;
  // "<!-->" and "<!--->" are whole comments; "--!>" also ends one.
  if (s_.compare(at, 1, ">") == 0) {
    pos_ = at + 1;
  } else if (s_.compare(at, 2, "->") == 0) {
    pos_ = at + 2;
  } else {
    // Moving on by one byte tries overlapping hyphens: in "<!--a--->" the first "--" is followed
    // by '-', but the one a byte later by '>'.
    for (;; ++at) {
      at = s_.find("--", at);
      if (at == std::string_view::npos) {
        pos_ = s_.size();
        Token t = Token::span(Token::Comment, start, pos_);
        t.closed = false;
        return t;
      }
      if (s_.compare(at + 2, 1, ">") == 0) {
        pos_ = at + 3;
        break;
      }
      if (s_.compare(at + 2, 2, "!>") == 0) {
        pos_ = at + 4;
        break;
      }
    }
  }
  return Token::span(Token::Comment, start, pos_);
}

// Without the marker the token takes the rest of the page and is marked as not closed.
Token Tokenizer::until(std::string_view marker) {
  const std::size_t start = pos_;
  const std::size_t at = s_.find(marker, start + 1);
  pos_ = at == std::string_view::npos ? s_.size() : at + marker.size();
  Token t = Token::span(Token::Other, start, pos_);
  t.closed = at != std::string_view::npos;
  return t;
}

Token Tokenizer::tag(Token::Kind kind) {
  Token t = Token::span(kind, pos_, pos_);
  // Skips "</" or "<". The name then runs to a blank, '/' or '>', so "<br/>" is named "br" and its
  // slash is left to attributes().
  std::size_t at = pos_ + (kind == Token::EndTag ? 2 : 1);
  const std::size_t nameStart = at;
  while (at < s_.size() && !isSpace(s_[at]) && s_[at] != '/' && s_[at] != '>') ++at;
  t.name = s_.substr(nameStart, at - nameStart);
  t.tag = gumbo_tagn_enum(t.name.data(), static_cast<unsigned>(t.name.size()));
  pos_ = at;
  attributes(t);
  t.end = pos_;
  return t;
}

// Follows the attribute states of the tokenizer up to and past '>'.
void Tokenizer::attributes(Token& t) {
  std::size_t at = pos_;
  const std::size_t n = s_.size();
  for (;;) {
    while (at < n && isSpace(s_[at])) ++at;
    if (at >= n) break;
    if (s_[at] == '>') {
      pos_ = at + 1;
      return;
    }
    // Only a '/' directly before '>' makes the tag self-closing; any other, as in "<a / >", just
    // separates attributes.
    if (s_[at] == '/') {
      ++at;
      if (at < n && s_[at] == '>') {
        t.selfClosing = true;
        pos_ = at + 1;
        return;
      }
      continue;
    }
    // A name may begin with '='; it ends at a blank, '/', '>' or '='.
    ++at;
    while (at < n && !isSpace(s_[at]) && s_[at] != '/' && s_[at] != '>' && s_[at] != '=') ++at;
    // Looks ahead on a copy: in "<a b c>" no '=' follows "b", and at must stay at its end for
    // keptEnd.
    std::size_t after = at;
    while (after < n && isSpace(s_[after])) ++after;
    if (after < n && s_[after] == '=') {
      at = after + 1;
      while (at < n && isSpace(s_[at])) ++at;
      // A '>' inside quotes does not end the tag, and a quote that never closes swallows the rest
      // of the page. An unquoted value may hold '/', so "<a href=x/>" has the value "x/" and is
      // not self-closing.
      if (at < n && (s_[at] == '"' || s_[at] == '\'')) {
        const std::size_t close = s_.find(s_[at], at + 1);
        at = close == std::string_view::npos ? n : close + 1;
      } else {
        while (at < n && !isSpace(s_[at]) && s_[at] != '>') ++at;
      }
    }
    ++t.attributes;
    // With a limit of 2, "<a b c d>" at the start of a page gets keptEnd 6, just after "c", and
    // attributes 3. Repeated names count too. The default limit of 0 never matches, as the count
    // is at least 1 here.
    if (t.attributes == keptAttributes_) t.keptEnd = at;
  }
  // The page ends inside the tag: the tokenizer drops it.
  t.closed = false;
  pos_ = n;
}

// Expects pos_ just past the element's start tag.
Token Tokenizer::rawText(GumboTag tag, bool& escaped) {
  const std::size_t start = pos_;
  escaped = false;
  if (tag == GUMBO_TAG_PLAINTEXT) {
    pos_ = s_.size();
    return Token::span(Token::Text, start, pos_);
  }
  const char* name = gumbo_normalized_tagname(tag);
  const std::string_view want(name);
  for (std::size_t at = s_.find("</", pos_); at != std::string_view::npos;
       at = s_.find("</", at + 2)) {
    const std::size_t k = at + 2 + want.size();
    if (k > s_.size() || !equalNoCase(s_.substr(at + 2, want.size()), want)) continue;
    const char after = k < s_.size() ? s_[k] : '>';
    // The name must end here, so "</scripts>" does not close a script.
    if (!(isSpace(after) || after == '/' || after == '>')) continue;
    // After "<!--" a nested "<script>" makes the parser read past the next "</script>", so this
    // token may end earlier than the parser's text; the flag tells the caller.
    if (tag == GUMBO_TAG_SCRIPT &&
        s_.substr(start, at - start).find("<!--") != std::string_view::npos)
      escaped = true;
    pos_ = at;
    return Token::span(Token::Text, start, at);
  }
  // A script without an end tag is reported as escaped whether or not it holds "<!--".
  escaped = tag == GUMBO_TAG_SCRIPT;
  pos_ = s_.size();
  return Token::span(Token::Text, start, pos_);
}

}  // namespace htmstrip
