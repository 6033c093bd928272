#include "split.h"

#include <gumbo.h>

#include <algorithm>
#include <bitset>
#include <string>

namespace htmstrip {

namespace {

// Tag names map to gumbo's enum; each category is a bit set over it.
using TagSet = std::bitset<GUMBO_TAG_LAST + 1>;

TagSet tagSet(std::initializer_list<GumboTag> tags) {
  TagSet set;
  for (const GumboTag t : tags) set.set(t);
  return set;
}

const TagSet kVoid =
    tagSet({GUMBO_TAG_AREA, GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
            GUMBO_TAG_COL, GUMBO_TAG_EMBED, GUMBO_TAG_FRAME, GUMBO_TAG_HR, GUMBO_TAG_IMAGE,
            GUMBO_TAG_IMG, GUMBO_TAG_INPUT, GUMBO_TAG_KEYGEN, GUMBO_TAG_LINK, GUMBO_TAG_META,
            GUMBO_TAG_PARAM, GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK, GUMBO_TAG_WBR});

const TagSet kRawText =
    tagSet({GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE, GUMBO_TAG_XMP,
            GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES});

// Elements whose end tag the parser may imply; popping them on the way to a
// matching end tag is what the real parser does too.
const TagSet kClosesImplicitly =
    tagSet({GUMBO_TAG_P, GUMBO_TAG_LI, GUMBO_TAG_DT, GUMBO_TAG_DD, GUMBO_TAG_OPTION,
            GUMBO_TAG_OPTGROUP, GUMBO_TAG_RB, GUMBO_TAG_RP, GUMBO_TAG_RT, GUMBO_TAG_RTC,
            GUMBO_TAG_TR, GUMBO_TAG_TD, GUMBO_TAG_TH, GUMBO_TAG_TBODY, GUMBO_TAG_THEAD,
            GUMBO_TAG_TFOOT, GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP});

const TagSet kClosesParagraph =
    tagSet({GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,      GUMBO_TAG_BLOCKQUOTE,
            GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,        GUMBO_TAG_DIV,
            GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
            GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,     GUMBO_TAG_MAIN,
            GUMBO_TAG_MENU,    GUMBO_TAG_NAV,      GUMBO_TAG_OL,         GUMBO_TAG_P,
            GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY,  GUMBO_TAG_UL,         GUMBO_TAG_H1,
            GUMBO_TAG_H2,      GUMBO_TAG_H3,       GUMBO_TAG_H4,         GUMBO_TAG_H5,
            GUMBO_TAG_H6,      GUMBO_TAG_PRE,      GUMBO_TAG_LISTING,    GUMBO_TAG_FORM,
            GUMBO_TAG_HR,      GUMBO_TAG_XMP});

const TagSet kStartsPiece = tagSet(
    {GUMBO_TAG_P,       GUMBO_TAG_DIV,    GUMBO_TAG_H1,     GUMBO_TAG_H2,         GUMBO_TAG_H3,
     GUMBO_TAG_H4,      GUMBO_TAG_H5,     GUMBO_TAG_H6,     GUMBO_TAG_UL,         GUMBO_TAG_OL,
     GUMBO_TAG_DL,      GUMBO_TAG_TABLE,  GUMBO_TAG_PRE,    GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_SECTION,
     GUMBO_TAG_ARTICLE, GUMBO_TAG_HEADER, GUMBO_TAG_FOOTER, GUMBO_TAG_ASIDE,      GUMBO_TAG_NAV,
     GUMBO_TAG_MAIN,    GUMBO_TAG_HR,     GUMBO_TAG_FIGURE, GUMBO_TAG_ADDRESS});

// An element as the scan tracks it; unknown tags keep their name.
struct Tag {
  GumboTag id;
  std::string name;
  bool operator==(const Tag& o) const {
    return id == o.id && (id != GUMBO_TAG_UNKNOWN || name == o.name);
  }
};

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

class Scanner {
 public:
  Scanner(std::string_view s, std::size_t minGap) : s_(s), minGap_(minGap) {}

  std::vector<std::size_t> run() {
    while (!stopped_) {
      pos_ = s_.find('<', pos_);
      if (pos_ == std::string_view::npos) break;
      step();
    }
    return points_;
  }

 private:
  void step() {
    const char next = pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0';
    if (s_.compare(pos_, 4, "<!--") == 0) return skipComment();
    if (next == '!' && foreign() && s_.compare(pos_, 9, "<![CDATA[") == 0) return skipPast("]]>");
    if (next == '!' || next == '?') return skipPast(">");
    if (next == '/') return endTag();
    if (isAlpha(next)) return startTag();
    ++pos_;
  }

  void skipComment() {
    // "<!-->" and "<!--->" are complete comments; "--!>" also closes one.
    const std::size_t a = s_.find("-->", pos_ + 2), b = s_.find("--!>", pos_ + 4);
    const std::size_t end =
        std::min(a == std::string_view::npos ? a : a + 3, b == std::string_view::npos ? b : b + 4);
    if (end == std::string_view::npos) stopped_ = true;
    pos_ = end;
  }

  void skipPast(std::string_view marker) {
    const std::size_t at = s_.find(marker, pos_ + 1);
    if (at == std::string_view::npos) stopped_ = true;
    pos_ = at == std::string_view::npos ? at : at + marker.size();
  }

  Tag readTag() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && !isSpace(s_[pos_]) && s_[pos_] != '/' && s_[pos_] != '>') ++pos_;
    const std::string_view raw = s_.substr(start, pos_ - start);
    Tag tag{gumbo_tagn_enum(raw.data(), static_cast<unsigned>(raw.size())), {}};
    if (tag.id == GUMBO_TAG_UNKNOWN) {
      tag.name.resize(raw.size());
      std::transform(raw.begin(), raw.end(), tag.name.begin(), lower);
    }
    return tag;
  }

  // Skips attributes up to and past '>'; returns whether the tag ends in "/>".
  bool skipAttributes() {
    bool selfClosing = false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '>') {
        ++pos_;
        return selfClosing;
      }
      selfClosing = c == '/';
      if (c == '=') {
        skipValue();
        continue;
      }
      ++pos_;
    }
    stopped_ = true;
    return false;
  }

  void skipValue() {
    ++pos_;
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    if (pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\'')) {
      const std::size_t close = s_.find(s_[pos_], pos_ + 1);
      if (close == std::string_view::npos) stopped_ = true;
      pos_ = close == std::string_view::npos ? s_.size() : close + 1;
      return;
    }
    while (pos_ < s_.size() && !isSpace(s_[pos_]) && s_[pos_] != '>') ++pos_;
  }

  void startTag() {
    const std::size_t at = pos_++;
    Tag tag = readTag();
    const bool selfClosing = skipAttributes();
    if (stopped_) return;
    const GumboTag id = tag.id;
    if (id == GUMBO_TAG_BODY) {
      inBody_ = true;
      return;
    }
    if (id == GUMBO_TAG_PLAINTEXT || id == GUMBO_TAG_FRAMESET) {
      stopped_ = true;
      return;
    }
    if (id == GUMBO_TAG_HTML || id == GUMBO_TAG_HEAD) return;
    impliedEnds(id);
    considerSplit(id, at);
    // Inside SVG and MathML "/>" closes any element and nothing is raw text.
    const bool inForeign = foreign();
    const bool opens =
        !kVoid[id] && !(selfClosing && (inForeign || id == GUMBO_TAG_SVG || id == GUMBO_TAG_MATH));
    if (inBody_ && opens) stack_.push_back(std::move(tag));
    if (kRawText[id] && !inForeign) skipRawText(gumbo_normalized_tagname(id));
  }

  void considerSplit(GumboTag id, std::size_t at) {
    if (!inBody_ || tainted_ || !stack_.empty() || !kStartsPiece[id]) return;
    const std::size_t last = points_.empty() ? 0 : points_.back();
    if (at >= last + minGap_) points_.push_back(at);
  }

  void impliedEnds(GumboTag id) {
    if (stack_.empty()) return;
    const GumboTag top = stack_.back().id;
    const bool cell = top == GUMBO_TAG_TD || top == GUMBO_TAG_TH;
    const bool closes = (top == GUMBO_TAG_P && kClosesParagraph[id]) ||
                        (top == GUMBO_TAG_LI && id == GUMBO_TAG_LI) ||
                        ((top == GUMBO_TAG_DT || top == GUMBO_TAG_DD) &&
                         (id == GUMBO_TAG_DT || id == GUMBO_TAG_DD)) ||
                        (top == GUMBO_TAG_OPTION && id == GUMBO_TAG_OPTION) ||
                        (cell && (id == GUMBO_TAG_TD || id == GUMBO_TAG_TH || id == GUMBO_TAG_TR));
    if (closes) stack_.pop_back();
    if (id == GUMBO_TAG_TR && !stack_.empty() && stack_.back().id == GUMBO_TAG_TR)
      stack_.pop_back();
  }

  // Script data has escape states in which "</script>" does not end it;
  // rather than follow them, a script containing "<!--" ends splitting.
  void skipRawText(std::string_view name) {
    for (std::size_t at = s_.find("</", pos_); at != std::string_view::npos;
         at = s_.find("</", at + 2)) {
      std::size_t k = 0;
      while (k < name.size() && at + 2 + k < s_.size() && lower(s_[at + 2 + k]) == name[k]) ++k;
      const char after = at + 2 + k < s_.size() ? s_[at + 2 + k] : '>';
      if (k < name.size() || !(isSpace(after) || after == '/' || after == '>')) continue;
      if (name == "script" && s_.substr(pos_, at - pos_).find("<!--") != std::string_view::npos)
        tainted_ = true;
      pos_ = at;
      return;
    }
    stopped_ = true;
  }

  void endTag() {
    pos_ += 2;
    if (pos_ >= s_.size() || !isAlpha(s_[pos_])) return skipPast(">");
    const Tag tag = readTag();
    skipAttributes();
    if (stopped_ || !inBody_) return;
    const auto it = std::find(stack_.rbegin(), stack_.rend(), tag);
    if (it == stack_.rend()) return;
    const bool inForeign = foreign();
    for (auto k = stack_.rbegin(); k != it; ++k)
      if (!inForeign && !kClosesImplicitly[k->id]) tainted_ = true;
    stack_.erase(std::prev(it.base()), stack_.end());
  }

  bool foreign() const {
    return std::any_of(stack_.begin(), stack_.end(), [](const Tag& t) {
      return t.id == GUMBO_TAG_SVG || t.id == GUMBO_TAG_MATH;
    });
  }

  std::string_view s_;
  std::size_t minGap_;
  std::size_t pos_ = 0;
  std::vector<Tag> stack_;
  std::vector<std::size_t> points_;
  bool inBody_ = false;
  bool tainted_ = false;
  bool stopped_ = false;
};

}  // namespace

std::vector<std::size_t> findSplitPoints(std::string_view html, std::size_t minGap) {
  return Scanner(html, minGap).run();
}

}  // namespace htmstrip
