#include "split.h"

#include <algorithm>

#include "gumboCalls.h"
#include "markup.h"

namespace htmstrip {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Containers a cut may lie in: the renderer gives each a line break at its
// start and end and nothing else, so ending one early and opening it again
// at the cut adds nothing but breaks the next block makes anyway.
const TagSet kReopenable =
    tagSet({GUMBO_TAG_DIV, GUMBO_TAG_SECTION, GUMBO_TAG_ARTICLE, GUMBO_TAG_MAIN, GUMBO_TAG_NAV,
            GUMBO_TAG_HEADER, GUMBO_TAG_FOOTER, GUMBO_TAG_ASIDE, GUMBO_TAG_DETAILS});
// Far below the depth at which the renderer reads a tree as flat text.
constexpr std::size_t kMaxReopened = 64;

// Blocks a cut may be made before; each starts with a line break. Not
// tables: what the parser moves out of a table goes before it, onto the
// line before the cut.
const TagSet kStartsPiece = tagSet(
    {GUMBO_TAG_P,      GUMBO_TAG_DIV,    GUMBO_TAG_H1,         GUMBO_TAG_H2,      GUMBO_TAG_H3,
     GUMBO_TAG_H4,     GUMBO_TAG_H5,     GUMBO_TAG_H6,         GUMBO_TAG_UL,      GUMBO_TAG_OL,
     GUMBO_TAG_DL,     GUMBO_TAG_PRE,    GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_SECTION, GUMBO_TAG_ARTICLE,
     GUMBO_TAG_HEADER, GUMBO_TAG_FOOTER, GUMBO_TAG_ASIDE,      GUMBO_TAG_NAV,     GUMBO_TAG_MAIN,
     GUMBO_TAG_HR,     GUMBO_TAG_FIGURE, GUMBO_TAG_ADDRESS,    GUMBO_TAG_DETAILS});

// What may stand in <head> without starting the body.
const TagSet kHeadContent =
    tagSet({GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_LINK, GUMBO_TAG_META,
            GUMBO_TAG_TITLE, GUMBO_TAG_STYLE, GUMBO_TAG_SCRIPT, GUMBO_TAG_NOFRAMES});

// Elements whose ends the parser implies ("generate implied end tags").
const TagSet kImpliedEnd = tagSet(
    {GUMBO_TAG_DD, GUMBO_TAG_DT, GUMBO_TAG_LI, GUMBO_TAG_OPTION, GUMBO_TAG_OPTGROUP, GUMBO_TAG_P});

const TagSet kTableParts =
    tagSet({GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY, GUMBO_TAG_THEAD,
            GUMBO_TAG_TFOOT, GUMBO_TAG_TR, GUMBO_TAG_TD, GUMBO_TAG_TH});
const TagSet kCells = tagSet({GUMBO_TAG_TD, GUMBO_TAG_TH});
const TagSet kRows = tagSet({GUMBO_TAG_TR, GUMBO_TAG_TD, GUMBO_TAG_TH});
const TagSet kSections = tagSet(
    {GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT, GUMBO_TAG_TR, GUMBO_TAG_TD, GUMBO_TAG_TH});
// Closing one of these clears the formatting waiting to be reopened.
const TagSet kMarkers = tagSet({GUMBO_TAG_CAPTION, GUMBO_TAG_TD, GUMBO_TAG_TH});

// Tags whose handling the scan does not follow.
const TagSet kGivesUp =
    tagSet({GUMBO_TAG_FRAMESET, GUMBO_TAG_FRAME, GUMBO_TAG_PLAINTEXT, GUMBO_TAG_TEMPLATE,
            GUMBO_TAG_RB, GUMBO_TAG_RP, GUMBO_TAG_RT, GUMBO_TAG_RTC, GUMBO_TAG_MENUITEM,
            GUMBO_TAG_ISINDEX, GUMBO_TAG_ANNOTATION_XML});

// Inside SVG and MathML these leave foreign content or parse as HTML.
const TagSet kLeavesForeign = tagSet(
    {GUMBO_TAG_B,      GUMBO_TAG_BIG,    GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,  GUMBO_TAG_BR,
     GUMBO_TAG_CENTER, GUMBO_TAG_CODE,   GUMBO_TAG_DD,         GUMBO_TAG_DIV,   GUMBO_TAG_DL,
     GUMBO_TAG_DT,     GUMBO_TAG_EM,     GUMBO_TAG_EMBED,      GUMBO_TAG_H1,    GUMBO_TAG_H2,
     GUMBO_TAG_H3,     GUMBO_TAG_H4,     GUMBO_TAG_H5,         GUMBO_TAG_H6,    GUMBO_TAG_HEAD,
     GUMBO_TAG_HR,     GUMBO_TAG_I,      GUMBO_TAG_IMG,        GUMBO_TAG_LI,    GUMBO_TAG_LISTING,
     GUMBO_TAG_MENU,   GUMBO_TAG_META,   GUMBO_TAG_NOBR,       GUMBO_TAG_OL,    GUMBO_TAG_P,
     GUMBO_TAG_PRE,    GUMBO_TAG_RUBY,   GUMBO_TAG_S,          GUMBO_TAG_SMALL, GUMBO_TAG_SPAN,
     GUMBO_TAG_STRONG, GUMBO_TAG_STRIKE, GUMBO_TAG_SUB,        GUMBO_TAG_SUP,   GUMBO_TAG_TABLE,
     GUMBO_TAG_TT,     GUMBO_TAG_U,      GUMBO_TAG_UL,         GUMBO_TAG_VAR,   GUMBO_TAG_FONT});

// Foreign elements whose content parses as HTML; the scan follows them
// only while they hold text alone.
const TagSet kIntegrationPoints =
    tagSet({GUMBO_TAG_FOREIGNOBJECT, GUMBO_TAG_DESC, GUMBO_TAG_TITLE, GUMBO_TAG_MI, GUMBO_TAG_MO,
            GUMBO_TAG_MN, GUMBO_TAG_MS, GUMBO_TAG_MTEXT});

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// "<!DOCTYPE html>" in any case and spacing: the one doctype known to
// mean no-quirks mode here.
bool isHtml5Doctype(std::string_view d) {
  std::string plain;
  for (const char c : d) {
    if (isBlank(c)) {
      if (!plain.empty() && plain.back() != ' ') plain += ' ';
    } else {
      plain += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return plain == "<!doctype html>" || plain == "<!doctype html >";
}

class Scanner {
 public:
  Scanner(std::string_view s, std::size_t minGap) : s_(s), minGap_(minGap), tokens_(s) {}

  std::vector<SplitPoint> run() {
    while (!stopped_) {
      const Token t = tokens_.next();
      switch (t.kind) {
        case Token::End: return std::move(points_);
        case Token::Text: text(t); break;
        case Token::StartTag: startTag(t); break;
        case Token::EndTag: endTag(t); break;
        case Token::Comment: stopped_ = !t.closed; break;
        case Token::Other:
          doctype(t);
          // CDATA sections end elsewhere than at '>'.
          stopped_ = !t.closed || (foreign_ > 0 && s_.compare(t.begin, 3, "<![") == 0);
          break;
      }
    }
    return std::move(points_);
  }

 private:
  struct Open {
    GumboTag tag;
    std::string_view name;
    std::size_t begin, end;  // its start tag
  };

  void text(const Token& t) {
    if (inBody_) return;
    for (std::size_t k = t.begin; k < t.end; ++k)
      if (!isBlank(s_[k])) inBody_ = seenMarkup_ = true;  // words start the body
  }

  // Only the first doctype counts, and only before any tag or text.
  void doctype(const Token& t) {
    const std::string_view d = s_.substr(t.begin, t.end - t.begin);
    if (seenMarkup_ || d.size() < 9 || (d[2] != 'd' && d[2] != 'D')) return;
    noQuirks_ = isHtml5Doctype(d);
    seenMarkup_ = true;
  }

  bool selfClosingForeign(const Token& t) const {
    return t.selfClosing && (foreign_ > 0 || t.tag == GUMBO_TAG_SVG || t.tag == GUMBO_TAG_MATH);
  }

  void startTag(const Token& t) {
    seenMarkup_ = true;
    if (!t.closed || kGivesUp[t.tag]) return stop();
    const GumboTag id = t.tag;
    if (!inBody_) {
      if (id == GUMBO_TAG_HTML || id == GUMBO_TAG_HEAD) return;
      if (id == GUMBO_TAG_BODY) {
        inBody_ = true;
        return;
      }
      if (id == GUMBO_TAG_NOSCRIPT) return stop();
      if (kHeadContent[id]) {
        if (kRawTextTags[id]) rawText(id);
        return;
      }
      inBody_ = true;
    }
    if (id == GUMBO_TAG_HTML || id == GUMBO_TAG_BODY || id == GUMBO_TAG_HEAD) return;
    if (foreign_ > 0) return foreignStart(t);
    if (inSelect()) return selectStart(t);
    if (kTableParts[id] || id == GUMBO_TAG_COL) return tablePart(t);
    if (id == GUMBO_TAG_TABLE) {
      // A table directly in a table ends the outer one; only in no-quirks
      // mode does a table end an open <p>.
      if (inTableContext()) return stop();
      if (inScope(GUMBO_TAG_P, kButtonScope) != npos && !noQuirks_) return stop();
      closeParagraph();
    }
    if (id == GUMBO_TAG_FORM && open(GUMBO_TAG_FORM)) return stop();
    if (id == GUMBO_TAG_LI) closeItem({GUMBO_TAG_LI});
    if (id == GUMBO_TAG_DD || id == GUMBO_TAG_DT) closeItem({GUMBO_TAG_DD, GUMBO_TAG_DT});
    if (kClosesParagraph[id]) closeParagraph();
    if (kHeadings[id] && !stack_.empty() && kHeadings[stack_.back().tag]) pop();
    if (id == GUMBO_TAG_BUTTON) closeInScope(GUMBO_TAG_BUTTON, kScope);
    if ((id == GUMBO_TAG_OPTION || id == GUMBO_TAG_OPTGROUP) && top() == GUMBO_TAG_OPTION) pop();
    if ((id == GUMBO_TAG_A || id == GUMBO_TAG_NOBR) && open(id)) return stop();
    // The cut lies where the elements this tag closes are closed.
    if (!stopped_ && kStartsPiece[id]) considerSplit(t.begin);
    if (stopped_ || kVoidTags[id] || selfClosingForeign(t)) return;
    push(t);
    if (id == GUMBO_TAG_SVG || id == GUMBO_TAG_MATH) ++foreign_;
    if (kRawTextTags[id]) rawText(id);
  }

  void foreignStart(const Token& t) {
    if (kLeavesForeign[t.tag] || kIntegrationPoints[top()]) return stop();
    if (t.selfClosing) return;
    push(t);
    if (t.tag == GUMBO_TAG_SVG || t.tag == GUMBO_TAG_MATH) ++foreign_;
  }

  // In a <select> only options count; the parser ignores other tags but
  // those that end the select, which the scan does not follow.
  void selectStart(const Token& t) {
    const GumboTag id = t.tag;
    if (id == GUMBO_TAG_SCRIPT) {
      push(t);
      return rawText(id);
    }
    if (id == GUMBO_TAG_SELECT || id == GUMBO_TAG_INPUT || id == GUMBO_TAG_KEYGEN ||
        id == GUMBO_TAG_TEXTAREA)
      return stop();
    if (id != GUMBO_TAG_OPTION && id != GUMBO_TAG_OPTGROUP) return;
    if (top() == GUMBO_TAG_OPTION) pop();
    if (id == GUMBO_TAG_OPTGROUP && top() == GUMBO_TAG_OPTGROUP) pop();
    push(t);
  }

  void tablePart(const Token& t) {
    const GumboTag id = t.tag;
    if (inScope(GUMBO_TAG_TABLE, kTableScope) == npos) return;  // ignored outside tables
    const TagSet& closes = kCells[id] ? kCells : id == GUMBO_TAG_TR ? kRows : kSections;
    for (std::size_t k = stack_.size(); k-- > 0 && stack_[k].tag != GUMBO_TAG_TABLE;) {
      if (closes[stack_[k].tag]) {
        popTo(k);
        break;
      }
    }
    if (id == GUMBO_TAG_CAPTION || id == GUMBO_TAG_COLGROUP) popTo(lastTable() + 1);
    if (!stopped_ && id != GUMBO_TAG_COL) push(t);
  }

  void rawText(GumboTag id) {
    bool escaped = false;
    tokens_.rawText(id, escaped);
    if (escaped) stop();  // script escapes are not followed
  }

  void endTag(const Token& t) {
    if (!t.closed) return stop();
    const GumboTag id = t.tag;
    if (!inBody_) {
      if (id == GUMBO_TAG_BR || id == GUMBO_TAG_BODY || id == GUMBO_TAG_HTML) inBody_ = true;
      return;
    }
    if (foreign_ > 0) return foreignEnd(t);
    if (inSelect()) {
      if (id == GUMBO_TAG_SELECT) return popTo(inScope(GUMBO_TAG_SELECT, {}));
      if ((id == GUMBO_TAG_OPTION || id == GUMBO_TAG_OPTGROUP) && top() == id) pop();
      return;
    }
    if (id == GUMBO_TAG_BR || id == GUMBO_TAG_BODY || id == GUMBO_TAG_HTML) return;
    if (id == GUMBO_TAG_P) return closeParagraph();
    if (id == GUMBO_TAG_FORM) return endForm();
    if (kHeadings[id]) return closeAnyInScope(kHeadings);
    if (kTableParts[id] || id == GUMBO_TAG_TABLE) return endTablePart(id);
    if (kFormattingTags[id]) return endFormatting(id);
    if (id == GUMBO_TAG_LI) return closeInScope(id, kListScope);
    if (kBlockEnds[id]) return closeInScope(id, kScope);
    anyOtherEnd(t);
  }

  // Foreign elements end at their own end tag; one that reaches out of the
  // foreign content is not followed.
  void foreignEnd(const Token& t) {
    if (t.tag == GUMBO_TAG_BR || t.tag == GUMBO_TAG_P) return stop();
    std::size_t root = 0;
    while (stack_[root].tag != GUMBO_TAG_SVG && stack_[root].tag != GUMBO_TAG_MATH) ++root;
    for (std::size_t k = stack_.size(); k-- > root;)
      if (sameTag(stack_[k], t)) return popTo(k);
    stop();
  }

  void endForm() {
    const std::size_t k = inScope(GUMBO_TAG_FORM, kScope);
    if (k == npos) return;
    while (stack_.size() > k + 1 && kImpliedEnd[top()]) pop();
    if (stack_.size() != k + 1) return stop();  // the form leaves its content open
    pop();
  }

  void endTablePart(GumboTag id) {
    const std::size_t k = inScope(id, kTableScope);
    if (k == npos) {
      // Without its start tag it would end a part the parser made itself.
      if (id != GUMBO_TAG_CAPTION && id != GUMBO_TAG_COLGROUP && lastTable() != npos) stop();
      return;
    }
    popTo(k);
  }

  // The formatting element must be the innermost open one with only plain
  // inline elements inside; anything else is rebuilt by the parser.
  void endFormatting(GumboTag id) {
    const std::size_t k = inScope(id, kScope);
    if (k == npos) return;
    for (std::size_t j = k + 1; j < stack_.size(); ++j)
      if (kSpecial[stack_[j].tag] || kFormattingTags[stack_[j].tag]) return stop();
    popTo(k);
  }

  void anyOtherEnd(const Token& t) {
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (sameTag(stack_[k], t)) return popTo(k);
      if (kSpecial[stack_[k].tag]) return;
    }
  }

  void closeParagraph() {
    const std::size_t k = inScope(GUMBO_TAG_P, kButtonScope);
    if (k != npos) popTo(k);
  }

  // <li> ends an open item unless a block other than address, div and p
  // lies between.
  void closeItem(std::initializer_list<GumboTag> items) {
    for (std::size_t k = stack_.size(); k-- > 0;) {
      const GumboTag tag = stack_[k].tag;
      if (std::find(items.begin(), items.end(), tag) != items.end()) return popTo(k);
      if (kSpecial[tag] && tag != GUMBO_TAG_ADDRESS && tag != GUMBO_TAG_DIV && tag != GUMBO_TAG_P)
        return;
    }
  }

  void closeInScope(GumboTag id, const TagSet& scope) {
    if (const std::size_t k = inScope(id, scope); k != npos) popTo(k);
  }

  void closeAnyInScope(const TagSet& tags) {
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (tags[stack_[k].tag]) return popTo(k);
      if (kScope[stack_[k].tag]) return;
    }
  }

  void considerSplit(std::size_t at) {
    if (stack_.size() > kMaxReopened) return;
    for (const Open& o : stack_)
      if (!kReopenable[o.tag]) return;
    if (at < (points_.empty() ? 0 : points_.back().offset) + minGap_) return;
    std::string reopen;
    for (const Open& o : stack_) reopen.append(s_, o.begin, o.end - o.begin);
    points_.push_back({at, std::move(reopen)});
  }

  void push(const Token& t) { stack_.push_back({t.tag, t.name, t.begin, t.end}); }

  void pop() {
    if (stack_.back().tag == GUMBO_TAG_SVG || stack_.back().tag == GUMBO_TAG_MATH) --foreign_;
    stack_.pop_back();
  }

  // Pops the element at k and all inside it. Formatting popped without a
  // cell around it would wait to be reopened, and a form popped without
  // its end tag stays the parser's form: the scan does not follow either.
  void popTo(std::size_t k) {
    if (k == npos) return;
    bool marker = false;
    for (std::size_t j = k; j < stack_.size(); ++j) {
      const GumboTag tag = stack_[j].tag;
      marker = marker || kMarkers[tag];
      if ((kFormattingTags[tag] && !marker && j > k) || (tag == GUMBO_TAG_FORM && j > k) ||
          ((tag == GUMBO_TAG_APPLET || tag == GUMBO_TAG_OBJECT || tag == GUMBO_TAG_MARQUEE) &&
           j > k))
        return stop();
    }
    while (stack_.size() > k) pop();
  }

  std::size_t inScope(GumboTag id, const TagSet& scope) const {
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (stack_[k].tag == id) return k;
      if (scope[stack_[k].tag]) break;
    }
    return npos;
  }

  bool open(GumboTag id) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const Open& o) { return o.tag == id; });
  }

  std::size_t lastTable() const {
    for (std::size_t k = stack_.size(); k-- > 0;)
      if (stack_[k].tag == GUMBO_TAG_TABLE) return k;
    return npos;
  }

  bool inTableContext() const {
    const GumboTag t = top();
    return t == GUMBO_TAG_TABLE || t == GUMBO_TAG_TBODY || t == GUMBO_TAG_THEAD ||
           t == GUMBO_TAG_TFOOT || t == GUMBO_TAG_TR;
  }

  bool inSelect() const {
    for (std::size_t k = stack_.size(); k-- > 0;) {
      const GumboTag t = stack_[k].tag;
      if (t == GUMBO_TAG_SELECT) return true;
      if (t != GUMBO_TAG_OPTION && t != GUMBO_TAG_OPTGROUP && t != GUMBO_TAG_SCRIPT) return false;
    }
    return false;
  }

  GumboTag top() const { return stack_.empty() ? GUMBO_TAG_HTML : stack_.back().tag; }

  static bool sameTag(const Open& o, const Token& t) { return htmstrip::sameTag(t, o.tag, o.name); }

  void stop() { stopped_ = true; }

  std::string_view s_;
  std::size_t minGap_;
  Tokenizer tokens_;
  std::vector<Open> stack_;
  std::vector<SplitPoint> points_;
  int foreign_ = 0;
  bool inBody_ = false;
  bool seenMarkup_ = false;  // a doctype only counts before any tag or text
  bool noQuirks_ = false;
  bool stopped_ = false;
};

}  // namespace

std::vector<SplitPoint> findSplitPoints(std::string_view html, std::size_t minGap) {
  return Scanner(html, minGap).run();
}

}  // namespace htmstrip
