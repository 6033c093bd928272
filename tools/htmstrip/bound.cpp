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

// Elements that mark where the formatting to reopen starts afresh.
const TagSet kMarkers = tagSet({GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_TD, GUMBO_TAG_TH,
                                GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});

// Start tags of special elements before which the parser reopens the
// formatting that waits; it does so before every other start tag too.
const TagSet kReconstructs =
    tagSet({GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_AREA, GUMBO_TAG_BR,
            GUMBO_TAG_EMBED, GUMBO_TAG_IMG, GUMBO_TAG_KEYGEN, GUMBO_TAG_WBR, GUMBO_TAG_INPUT,
            GUMBO_TAG_SELECT, GUMBO_TAG_XMP, GUMBO_TAG_BUTTON});

const TagSet kTableParts =
    tagSet({GUMBO_TAG_TABLE, GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY,
            GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT, GUMBO_TAG_TR, GUMBO_TAG_TD, GUMBO_TAG_TH});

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

// A model of the parser's stack of open elements and its list of
// formatting to reopen, good enough to bound them from above: it follows
// the rules that make them grow (reopening formatting at each word, the
// "adoption" of misnested formatting) and, where it is unsure, keeps more
// open than the parser does, so that it reaches a bound later, not sooner.
class Bounder {
 public:
  Bounder(std::string_view page, const MarkupBounds& bounds)
      : page_(page), bounds_(bounds), tokens_(page, bounds.attributes) {}

  std::string run() {
    for (Token t = tokens_.next(); t.kind != Token::End; t = tokens_.next()) {
      switch (t.kind) {
        case Token::Text:
          references(t.begin, t.end);
          reconstruct();
          break;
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
  using Id = std::uint32_t;
  struct Open {
    GumboTag tag;
    std::string_view name;
    Id id;
  };
  // A formatting element; a marker has GUMBO_TAG_LAST.
  struct Formatting {
    GumboTag tag;
    std::string_view attributes;  // as written, to tell alike ones apart
    Id id;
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

  // The stack.

  Id newId() {
    onStack_.push_back(true);
    return static_cast<Id>(onStack_.size() - 1);
  }

  void push(GumboTag tag, std::string_view name) {
    stack_.push_back({tag, name, newId()});
    ++open_[tag];
    if ((tag == GUMBO_TAG_SVG || tag == GUMBO_TAG_MATH) && foreign_++ == 0)
      foreignRoot_ = stack_.size() - 1;
    if (kMarkers[tag]) formatting_.push_back({GUMBO_TAG_LAST, {}, 0});
  }

  void removeAt(std::size_t k) {
    const Open o = stack_[k];
    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(k));
    onStack_[o.id] = false;
    --open_[o.tag];
    if (o.tag == GUMBO_TAG_SVG || o.tag == GUMBO_TAG_MATH) --foreign_;
    if (kMarkers[o.tag]) {
      while (!formatting_.empty() && formatting_.back().tag != GUMBO_TAG_LAST)
        formatting_.pop_back();
      if (!formatting_.empty()) formatting_.pop_back();
    }
  }

  void pop() { removeAt(stack_.size() - 1); }

  void popTo(std::size_t k) {
    while (stack_.size() > k) pop();
  }

  GumboTag top() const { return stack_.empty() ? GUMBO_TAG_HTML : stack_.back().tag; }

  // Position of the innermost open `tag` reachable before a scope limit.
  std::size_t inScope(GumboTag tag, const TagSet& limits, std::string_view name = {}) const {
    if (tag != GUMBO_TAG_UNKNOWN && open_[tag] == 0) return npos;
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
      if (kScope[stack_[k].tag]) break;
    }
    return npos;
  }

  static bool sameName(std::string_view a, std::string_view b) {
    Token t;
    t.tag = GUMBO_TAG_UNKNOWN;
    t.name = a;
    return sameTag(t, GUMBO_TAG_UNKNOWN, b);
  }

  // The list of formatting to reopen.

  std::size_t inList(Id id) const {
    for (std::size_t k = formatting_.size(); k-- > 0;)
      if (formatting_[k].tag != GUMBO_TAG_LAST && formatting_[k].id == id) return k;
    return npos;
  }

  std::size_t lastInList(GumboTag tag) const {
    for (std::size_t k = formatting_.size(); k-- > 0 && formatting_[k].tag != GUMBO_TAG_LAST;)
      if (formatting_[k].tag == tag) return k;
    return npos;
  }

  void eraseFromList(std::size_t k) {
    formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(k));
  }

  std::size_t stackIndex(Id id) const {
    for (std::size_t k = stack_.size(); k-- > 0;)
      if (stack_[k].id == id) return k;
    return npos;
  }

  std::size_t waitingFormatting() const {
    std::size_t n = 0;
    for (std::size_t k = formatting_.size(); k-- > 0 && formatting_[k].tag != GUMBO_TAG_LAST;) ++n;
    return n;
  }

  // The parser keeps at most three alike formatting elements after a marker.
  void noteFormatting(const Token& t) {
    const std::string_view start = page_.substr(t.begin, t.end - t.begin);
    const std::string_view attributes = start.substr(std::min(start.size(), 1 + t.name.size()));
    std::size_t alike = 0, first = npos;
    for (std::size_t k = formatting_.size(); k-- > 0 && formatting_[k].tag != GUMBO_TAG_LAST;) {
      if (formatting_[k].tag == t.tag && formatting_[k].attributes == attributes) {
        ++alike;
        first = k;
      }
    }
    if (alike >= 3) eraseFromList(first);
    formatting_.push_back({t.tag, attributes, stack_.back().id});
  }

  // Before words and inline tags the parser opens again, inside the current
  // element, the formatting that an end tag closed early.
  void reconstruct() {
    if (formatting_.empty()) return;
    std::size_t k = formatting_.size();
    while (k > 0 && formatting_[k - 1].tag != GUMBO_TAG_LAST && !onStack_[formatting_[k - 1].id])
      --k;
    for (; k < formatting_.size(); ++k) {
      push(formatting_[k].tag, {});
      formatting_[k].id = stack_.back().id;
    }
  }

  // The parser's handling of an end tag of formatting (its "adoption
  // agency"): misnested formatting is closed and cloned inside the block
  // that follows it. Returns false when the tag is to be taken as any other.
  bool adopt(GumboTag subject) {
    if (top() == subject && inList(stack_.back().id) == npos) {
      pop();
      return true;
    }
    for (int round = 0; round < 8; ++round) {
      const std::size_t fi = lastInList(subject);
      if (fi == npos) return round > 0;
      const std::size_t si = stackIndex(formatting_[fi].id);
      if (si == npos) {
        eraseFromList(fi);
        return true;
      }
      for (std::size_t k = si + 1; k < stack_.size(); ++k)
        if (kScope[stack_[k].tag]) return true;  // out of scope: ignored
      std::size_t block = si + 1;
      while (block < stack_.size() && !kSpecial[stack_[block].tag]) ++block;
      if (block == stack_.size()) {
        popTo(si);
        eraseFromList(fi);
        return true;
      }
      std::size_t seen = 0, entry = fi;
      for (std::size_t k = block - 1; k > si; --k) {
        std::size_t li = inList(stack_[k].id);
        if (++seen > 3 && li != npos) {
          eraseFromList(li);
          if (li < entry) --entry;
          li = npos;
        }
        if (li == npos) {
          removeAt(k);
          --block;
          continue;
        }
        onStack_[stack_[k].id] = false;
        stack_[k].id = formatting_[li].id = newId();
      }
      const Open element = stack_[si];
      removeAt(si);
      --block;
      stack_.insert(stack_.begin() + static_cast<std::ptrdiff_t>(block + 1),
                    {element.tag, element.name, newId()});
      ++open_[element.tag];
      formatting_[entry].id = stack_[block + 1].id;
    }
    return true;
  }

  // Ends an element by the rule for most end tags: the innermost open one of
  // that name, unless a special element lies inside it.
  void anyOtherEnd(const Token& t) {
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (stack_[k].tag == t.tag &&
          (t.tag != GUMBO_TAG_UNKNOWN || sameName(stack_[k].name, t.name)))
        return popTo(k);
      if (kSpecial[stack_[k].tag]) return;
    }
  }

  // A list item ends an open one unless a block other than address, div
  // and p lies between.
  void closeItem(GumboTag a, GumboTag b) {
    for (std::size_t k = stack_.size(); k-- > 0;) {
      const GumboTag tag = stack_[k].tag;
      if (tag == a || tag == b) return popTo(k);
      if (kSpecial[tag] && tag != GUMBO_TAG_ADDRESS && tag != GUMBO_TAG_DIV && tag != GUMBO_TAG_P)
        return;
    }
  }

  void closeInScope(GumboTag tag, const TagSet& limits) {
    if (const std::size_t k = inScope(tag, limits); k != npos) popTo(k);
  }

  // What a start tag closes before it opens.
  void closeImplied(const Token& t) {
    const GumboTag id = t.tag;
    if (id == GUMBO_TAG_LI) closeItem(GUMBO_TAG_LI, GUMBO_TAG_LI);
    if (id == GUMBO_TAG_DD || id == GUMBO_TAG_DT) closeItem(GUMBO_TAG_DD, GUMBO_TAG_DT);
    if (kClosesParagraph[id] || id == GUMBO_TAG_TABLE) closeInScope(GUMBO_TAG_P, kButtonScope);
    if (kHeadings[id] && kHeadings[top()]) pop();
    if (id == GUMBO_TAG_TD || id == GUMBO_TAG_TH || id == GUMBO_TAG_TR)
      popTo(std::min({inScope(GUMBO_TAG_TD, kTableScope), inScope(GUMBO_TAG_TH, kTableScope),
                      id == GUMBO_TAG_TR ? inScope(GUMBO_TAG_TR, kTableScope) : npos}));
    if ((id == GUMBO_TAG_OPTION || id == GUMBO_TAG_OPTGROUP) && top() == GUMBO_TAG_OPTION) pop();
    if (id == GUMBO_TAG_BUTTON) closeInScope(GUMBO_TAG_BUTTON, kScope);
    // A new <a> or <nobr> ends the one before it, open or waiting.
    if ((id == GUMBO_TAG_A && lastInList(GUMBO_TAG_A) != npos) ||
        (id == GUMBO_TAG_NOBR && inScope(GUMBO_TAG_NOBR, kScope) != npos)) {
      const std::size_t entry = lastInList(id);
      const Id element = entry == npos ? 0 : formatting_[entry].id;
      adopt(id);
      if (entry != npos) {
        if (const std::size_t k = inList(element); k != npos) eraseFromList(k);
        if (const std::size_t k = stackIndex(element); k != npos) removeAt(k);
      }
    }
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
    // Parts of a table outside one are ignored.
    const bool ignored = kTableParts[id] && id != GUMBO_TAG_TABLE && !inForeign &&
                         inScope(GUMBO_TAG_TABLE, kTableScope) == npos;
    const bool opens =
        !ignored && !kVoidTags[id] && id != GUMBO_TAG_HTML && id != GUMBO_TAG_HEAD &&
        id != GUMBO_TAG_BODY &&
        !(t.selfClosing && (inForeign || id == GUMBO_TAG_SVG || id == GUMBO_TAG_MATH));
    if (!inForeign && !ignored) closeImplied(t);
    if (!inForeign && !ignored && (!kSpecial[id] || kReconstructs[id])) reconstruct();
    const bool formatting = kFormattingTags[id] && !inForeign;
    // An <a> or <nobr> closes the one before it, so they cannot pile up.
    const bool piles = formatting && id != GUMBO_TAG_A && id != GUMBO_TAG_NOBR;
    // gumbo 0.10 fails an assertion on a foreign element named "select"
    // met again as an HTML <select> in a table; selects in SVG and MathML
    // are of no use to a reader.
    const bool brittle = id == GUMBO_TAG_SELECT && inForeign;
    // Raw text never nests, and dropping its tag would show its content.
    const bool deep = stack_.size() >= bounds_.depth ||
                      (inForeign && stack_.size() >= foreignRoot_ + bounds_.foreignDepth);
    if (opens && (brittle || (!kRawTextTags[id] && deep) ||
                  (piles && waitingFormatting() >= bounds_.formatting))) {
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
    push(id, t.name);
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
    if (foreign_ > 0 || id == GUMBO_TAG_BR || id == GUMBO_TAG_BODY || id == GUMBO_TAG_HTML)
      return anyOtherEnd(t);
    if (id == GUMBO_TAG_P) return closeInScope(id, kButtonScope);
    if (id == GUMBO_TAG_LI) return closeInScope(id, kListScope);
    if (kHeadings[id]) return popTo(anyInScope(kHeadings));
    if (kTableParts[id]) return closeInScope(id, kTableScope);
    if (kFormattingTags[id]) {
      if (!adopt(id)) anyOtherEnd(t);
      return;
    }
    if (kBlockEnds[id] || id == GUMBO_TAG_FORM) return closeInScope(id, kScope);
    anyOtherEnd(t);
  }

  std::string_view page_;
  const MarkupBounds& bounds_;
  Tokenizer tokens_;
  std::vector<Open> stack_;
  std::vector<Formatting> formatting_;
  std::vector<bool> onStack_;  // by element
  std::array<std::size_t, GUMBO_TAG_LAST + 1> open_{};
  std::array<std::size_t, GUMBO_TAG_LAST + 1> droppedKnown_{};
  std::unordered_map<std::string, std::size_t> droppedUnknown_;
  int foreign_ = 0;
  std::size_t foreignRoot_ = 0;  // where the outermost SVG or MathML element is
  std::string out_;
  std::size_t copied_ = 0;
  bool changed_ = false;
};

}  // namespace

std::string boundMarkup(std::string_view page, const MarkupBounds& bounds) {
  return Bounder(page, bounds).run();
}

}  // namespace htmstrip
