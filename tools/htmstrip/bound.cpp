#include "bound.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "markup.h"

namespace htmstrip {

namespace {

// The parser stops looking for an element at these (its "scope").
const TagSet kScopeLimits =
    tagSet({GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TD,
            GUMBO_TAG_TH, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});

// Elements that mark where the formatting to reopen starts afresh.
const TagSet kMarkers = tagSet({GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_TD, GUMBO_TAG_TH,
                                GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});

// Start tags that close an open <p>.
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
            GUMBO_TAG_XMP,     GUMBO_TAG_TABLE});

const TagSet kHeadings =
    tagSet({GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6});

// Dropped elements that separate words get a blank in their place.
const TagSet kInline =
    tagSet({GUMBO_TAG_A,    GUMBO_TAG_ABBR,   GUMBO_TAG_B,      GUMBO_TAG_BDI,  GUMBO_TAG_BDO,
            GUMBO_TAG_BIG,  GUMBO_TAG_CITE,   GUMBO_TAG_CODE,   GUMBO_TAG_DATA, GUMBO_TAG_DFN,
            GUMBO_TAG_EM,   GUMBO_TAG_FONT,   GUMBO_TAG_I,      GUMBO_TAG_KBD,  GUMBO_TAG_MARK,
            GUMBO_TAG_NOBR, GUMBO_TAG_Q,      GUMBO_TAG_S,      GUMBO_TAG_SAMP, GUMBO_TAG_SMALL,
            GUMBO_TAG_SPAN, GUMBO_TAG_STRIKE, GUMBO_TAG_STRONG, GUMBO_TAG_SUB,  GUMBO_TAG_SUP,
            GUMBO_TAG_TIME, GUMBO_TAG_TT,     GUMBO_TAG_U,      GUMBO_TAG_VAR});

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kReplacementReference = "&#xFFFD;";

// The next numeric reference in s[from, to) to a value outside Unicode or to
// a surrogate; the parser would wrap values past 32 bits around.
std::size_t badReference(std::string_view s, std::size_t from, std::size_t to, std::size_t& end) {
  for (std::size_t at = from; at < to;) {
    const void* amp = std::memchr(s.data() + at, '&', to - at);
    if (amp == nullptr) return npos;
    const auto start = static_cast<std::size_t>(static_cast<const char*>(amp) - s.data());
    std::size_t k = start + 1;
    at = k;
    if (k >= to || s[k] != '#') continue;
    const bool hex = ++k < to && (s[k] == 'x' || s[k] == 'X');
    if (hex) ++k;
    const std::size_t digits = k;
    std::uint64_t value = 0;
    for (; k < to && (hex ? isHexDigit(s[k]) : (s[k] >= '0' && s[k] <= '9')); ++k)
      value = std::min<std::uint64_t>(value * (hex ? 16 : 10) + digitValue(s[k]), 0x7FFFFFFF);
    if (k == digits || (value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))) continue;
    end = k < to && s[k] == ';' ? k + 1 : k;
    return start;
  }
  return npos;
}

// A model of the parser's stack of open elements, good enough to bound it
// from above on hostile pages. Where it misjudges real pages it only keeps
// more elements open than the parser does, so it reaches a bound later.
class Bounder {
 public:
  Bounder(std::string_view page, const MarkupBounds& bounds)
      : page_(page), bounds_(bounds), tokens_(page, bounds.attributes) {}

  std::string run() {
    for (Token t = tokens_.next(); t.kind != Token::End; t = tokens_.next()) {
      switch (t.kind) {
        case Token::Text: references(t.begin, t.end); break;
        case Token::StartTag: startTag(t); break;
        case Token::EndTag: endTag(t); break;
        default: break;
      }
    }
    if (!changed_) return std::string(page_);
    out_.append(page_, copied_, npos);
    return std::move(out_);
  }

 private:
  struct Open {
    GumboTag tag;
    std::string_view name;
  };
  // A formatting element; a marker has GUMBO_TAG_LAST.
  struct Formatting {
    GumboTag tag;
    std::string_view start;  // its start tag, to tell alike ones apart
  };

  // Output is the page with some spans replaced.
  void replace(std::size_t begin, std::size_t end, std::string_view with) {
    assert(begin >= copied_ && end >= begin);
    if (!changed_) out_.reserve(page_.size());
    changed_ = true;
    out_.append(page_, copied_, begin - copied_);
    out_ += with;
    copied_ = end;
  }

  void references(std::size_t begin, std::size_t end) {
    for (std::size_t at = begin, refEnd = 0; (at = badReference(page_, at, end, refEnd)) != npos;
         at = refEnd)
      replace(at, refEnd, kReplacementReference);
  }

  std::size_t openCount(GumboTag tag) const { return open_[tag]; }

  void push(const Token& t) {
    stack_.push_back({t.tag, t.name});
    ++open_[t.tag];
    if (t.tag == GUMBO_TAG_SVG || t.tag == GUMBO_TAG_MATH) ++foreign_;
    if (kMarkers[t.tag]) formatting_.push_back({GUMBO_TAG_LAST, {}});
  }

  void pop() {
    const GumboTag tag = stack_.back().tag;
    stack_.pop_back();
    --open_[tag];
    if (tag == GUMBO_TAG_SVG || tag == GUMBO_TAG_MATH) --foreign_;
    if (kMarkers[tag]) {
      while (!formatting_.empty() && formatting_.back().tag != GUMBO_TAG_LAST)
        formatting_.pop_back();
      if (!formatting_.empty()) formatting_.pop_back();
    }
  }

  // Position in the stack of the innermost open `tag` reachable before a
  // scope limit, or npos.
  std::size_t inScope(GumboTag tag, std::string_view name, const TagSet& limits) const {
    if (tag != GUMBO_TAG_UNKNOWN && openCount(tag) == 0) return npos;
    for (std::size_t k = stack_.size(); k-- > 0;) {
      const Open& o = stack_[k];
      if (o.tag == tag && (tag != GUMBO_TAG_UNKNOWN || sameName(o.name, name))) return k;
      if (limits[o.tag]) break;
    }
    return npos;
  }

  std::size_t anyInScope(const TagSet& tags) const {
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (tags[stack_[k].tag]) return k;
      if (kScopeLimits[stack_[k].tag]) break;
    }
    return npos;
  }

  static bool sameName(std::string_view a, std::string_view b) {
    Token t;
    t.tag = GUMBO_TAG_UNKNOWN;
    t.name = a;
    return sameTag(t, GUMBO_TAG_UNKNOWN, b);
  }

  void popTo(std::size_t k) {
    while (stack_.size() > k) pop();
  }

  void closeImplied(const Token& t) {
    const GumboTag id = t.tag;
    if (kClosesParagraph[id]) {
      static const TagSet buttonScope = kScopeLimits | tagSet({GUMBO_TAG_BUTTON});
      if (const std::size_t p = inScope(GUMBO_TAG_P, {}, buttonScope); p != npos) popTo(p);
    }
    if (id == GUMBO_TAG_LI || id == GUMBO_TAG_DD || id == GUMBO_TAG_DT) {
      static const TagSet listScope = kScopeLimits | tagSet({GUMBO_TAG_OL, GUMBO_TAG_UL});
      const std::size_t item = id == GUMBO_TAG_LI
                                   ? inScope(GUMBO_TAG_LI, {}, listScope)
                                   : std::min(inScope(GUMBO_TAG_DD, {}, kScopeLimits),
                                              inScope(GUMBO_TAG_DT, {}, kScopeLimits));
      if (item != npos) popTo(item);
    }
    if (kHeadings[id] && !stack_.empty() && kHeadings[stack_.back().tag]) pop();
    if (id == GUMBO_TAG_TD || id == GUMBO_TAG_TH || id == GUMBO_TAG_TR) {
      static const TagSet tableScope =
          tagSet({GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
      std::size_t cell =
          std::min(inScope(GUMBO_TAG_TD, {}, tableScope), inScope(GUMBO_TAG_TH, {}, tableScope));
      if (id == GUMBO_TAG_TR) cell = std::min(cell, inScope(GUMBO_TAG_TR, {}, tableScope));
      if (cell != npos) popTo(cell);
    }
    if ((id == GUMBO_TAG_OPTION || id == GUMBO_TAG_OPTGROUP) && !stack_.empty() &&
        stack_.back().tag == GUMBO_TAG_OPTION)
      pop();
    // A new <a> or <nobr> ends the one before it, open or waiting.
    if (id == GUMBO_TAG_A || id == GUMBO_TAG_NOBR) {
      if (const std::size_t k = inScope(id, {}, kScopeLimits); k != npos) popTo(k);
      for (std::size_t k = formatting_.size(); k-- > 0 && formatting_[k].tag != GUMBO_TAG_LAST;)
        if (formatting_[k].tag == id)
          formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }

  // The parser keeps at most three alike formatting elements after a marker.
  void noteFormatting(const Token& t) {
    const std::string_view start = page_.substr(t.begin, t.end - t.begin);
    const std::string_view attrs = start.substr(std::min(start.size(), 1 + t.name.size()));
    std::size_t alike = 0, first = formatting_.size();
    for (std::size_t k = formatting_.size(); k-- > 0 && formatting_[k].tag != GUMBO_TAG_LAST;) {
      const Formatting& f = formatting_[k];
      if (f.tag == t.tag && f.start == attrs) {
        ++alike;
        first = k;
      }
    }
    if (alike >= 3) formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(first));
    formatting_.push_back({t.tag, attrs});
  }

  std::size_t pendingFormatting() const {
    std::size_t n = 0;
    for (std::size_t k = formatting_.size(); k-- > 0 && formatting_[k].tag != GUMBO_TAG_LAST;) ++n;
    return n;
  }

  std::size_t& dropped(const Token& t) {
    if (t.tag != GUMBO_TAG_UNKNOWN) return droppedKnown_[t.tag];
    std::string name(t.name);
    for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return droppedUnknown_[name];
  }

  void startTag(const Token& t) {
    if (!t.closed) return references(t.begin, t.end);
    const GumboTag id = t.tag;
    const bool inForeign = foreign_ > 0;
    const bool opens =
        !kVoidTags[id] && id != GUMBO_TAG_HTML && id != GUMBO_TAG_HEAD && id != GUMBO_TAG_BODY &&
        !(t.selfClosing && (inForeign || id == GUMBO_TAG_SVG || id == GUMBO_TAG_MATH));
    if (opens || id == GUMBO_TAG_HR) closeImplied(t);
    const bool formatting = kFormattingTags[id];
    // An <a> or <nobr> closes the one before it, so they cannot pile up.
    const bool piles = formatting && id != GUMBO_TAG_A && id != GUMBO_TAG_NOBR;
    // Raw text never nests, and dropping its tag would show its content.
    // gumbo 0.10 fails an assertion on a foreign element named "select"
    // met again as an HTML <select> in a table; selects in SVG and MathML
    // are of no use to a reader.
    const bool brittle = id == GUMBO_TAG_SELECT && inForeign;
    if (opens && (brittle || (!kRawTextTags[id] && stack_.size() >= bounds_.depth) ||
                  (piles && pendingFormatting() >= bounds_.formatting))) {
      replace(t.begin, t.end, kInline[id] ? "" : " ");
      ++dropped(t);
      return;
    }
    if (t.attributes > bounds_.attributes) {
      replace(t.begin, t.end, trimmedTag(t));
    } else {
      references(t.begin, t.end);
    }
    if (!opens) return;
    push(t);
    if (formatting) noteFormatting(t);
    if (kRawTextTags[id] && !inForeign) {
      bool escaped = false;
      const Token text = tokens_.rawText(id, escaped);
      if (id == GUMBO_TAG_TITLE || id == GUMBO_TAG_TEXTAREA) references(text.begin, text.end);
    }
  }

  std::string trimmedTag(const Token& t) const {
    const std::string_view kept = page_.substr(t.begin, t.keptEnd - t.begin);
    std::string tag;
    std::size_t from = 0;
    for (std::size_t at = 0, end = 0; (at = badReference(kept, from, kept.size(), end)) != npos;
         from = end) {
      tag.append(kept, from, at - from);
      tag += kReplacementReference;
    }
    tag.append(kept, from);
    tag += t.selfClosing ? "/>" : ">";
    return tag;
  }

  void endTag(const Token& t) {
    if (!t.closed) return;
    const GumboTag id = t.tag;
    if (std::size_t& n = dropped(t); n > 0) {
      --n;
      replace(t.begin, t.end, kInline[id] ? "" : " ");
      return;
    }
    if (kFormattingTags[id]) {
      for (std::size_t k = formatting_.size(); k-- > 0 && formatting_[k].tag != GUMBO_TAG_LAST;) {
        if (formatting_[k].tag == id) {
          formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(k));
          break;
        }
      }
    }
    static const TagSet buttonScope = kScopeLimits | tagSet({GUMBO_TAG_BUTTON});
    static const TagSet tableScope = tagSet({GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
    const TagSet& limits = id == GUMBO_TAG_P ? buttonScope
                           : (id == GUMBO_TAG_TABLE || id == GUMBO_TAG_TR || id == GUMBO_TAG_TBODY)
                               ? tableScope
                               : kScopeLimits;
    const std::size_t k = kHeadings[id] ? anyInScope(kHeadings) : inScope(id, t.name, limits);
    if (k != npos) popTo(k);
  }

  std::string_view page_;
  const MarkupBounds& bounds_;
  Tokenizer tokens_;
  std::vector<Open> stack_;
  std::vector<Formatting> formatting_;
  std::array<std::size_t, GUMBO_TAG_LAST + 1> open_{};
  std::array<std::size_t, GUMBO_TAG_LAST + 1> droppedKnown_{};
  std::unordered_map<std::string, std::size_t> droppedUnknown_;
  int foreign_ = 0;
  std::string out_;
  std::size_t copied_ = 0;
  bool changed_ = false;
};

}  // namespace

std::string boundMarkup(std::string_view page, const MarkupBounds& bounds) {
  return Bounder(page, bounds).run();
}

}  // namespace htmstrip
