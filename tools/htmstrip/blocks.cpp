// Block-level elements: paragraphs, headings, lists, quotes, rules, tables.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "renderer.h"
#include "wrap.h"

namespace htmstrip {

namespace {

// Tables nested deeper than this are read cell after cell: each level of
// layout may render its cells twice.
constexpr int kMaxTableDepth = 4;
// A larger colspan is cut to this, so colspan="500" counts as 64 columns.
constexpr int kMaxColspan = 64;

// Reads the leading digits and ignores what follows, so "12px" gives 12. An absent attribute, no
// digits, a plus sign or a number too big for long gives the fallback, which is returned without
// clamping; a number that fits is clamped, so a colspan of "0" becomes 1.
long numberAttribute(const GumboNode* n, const char* name, long fallback, long low, long high) {
  const GumboAttribute* a = gumbo_get_attribute(&n->v.element.attributes, name);
  if (a == nullptr) return fallback;
  const char* begin = a->value;
  while (*begin == ' ') ++begin;
  long value = 0;
  const auto [end, ec] = std::from_chars(begin, a->value + std::strlen(a->value), value);
  if (ec != std::errc() || end == begin) return fallback;
  return std::clamp(value, low, high);
}

bool isElement(const GumboNode* n, GumboTag tag) {
  return n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == tag;
}

// Accepts null, unlike isElement, because callers pass n->parent.
bool isList(const GumboNode* n) {
  return n != nullptr && (isElement(n, GUMBO_TAG_UL) || isElement(n, GUMBO_TAG_OL) ||
                          isElement(n, GUMBO_TAG_MENU) || isElement(n, GUMBO_TAG_DIR));
}

// Drops text and comments between the children, such as the white space around table rows. The
// node must itself be an element, since its element data is read unchecked.
std::vector<const GumboNode*> elementChildren(const GumboNode* n) {
  std::vector<const GumboNode*> out;
  for (unsigned i = 0; i < n->v.element.children.length; ++i) {
    const auto* kid = static_cast<const GumboNode*>(n->v.element.children.data[i]);
    if (kid->type == GUMBO_NODE_ELEMENT) out.push_back(kid);
  }
  return out;
}

// An item whose only content is a list (blanks and comments aside).
bool holdsOnlyList(const GumboNode* item) {
  int lists = 0;
  for (unsigned i = 0; i < item->v.element.children.length; ++i) {
    const auto* kid = static_cast<const GumboNode*>(item->v.element.children.data[i]);
    if (kid->type == GUMBO_NODE_WHITESPACE || kid->type == GUMBO_NODE_COMMENT) continue;
    if (!isList(kid)) return false;
    ++lists;
  }
  return lists == 1;
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Leaves exactly one trailing newline off: "a<br>" at the end of a block adds no line.
std::string_view withoutFinalBreak(std::string_view s) {
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  return s;
}

}  // namespace

void Renderer::breakParagraph() {
  // Text still waiting in inline_ belongs before the gap, so it is written first.
  flush();
  out_.blank();
}

int Renderer::flush() {
  if (inline_.empty()) return 0;
  std::string text;
  // The swap empties inline_ before anything is written, so the same text cannot be flushed twice.
  text.swap(inline_);
  if (pre_ > 0) {
    flushPre(text);
    // Preformatted text reports no width, so heading() draws no underline for it.
    return 0;
  }
  return flushWrapped(text);
}

// Returns the width of the widest line, for heading underlines.
int Renderer::flushWrapped(std::string_view text) {
  int widest = 0;
  std::string_view rest = withoutFinalBreak(text);
  for (;;) {
    const std::size_t nl = rest.find('\n');
    const std::string_view segment = trimSpaces(rest.substr(0, nl));
    if (segment.empty()) out_.blank();
    // Inside a cell the widest word sets how narrow the column may become before words would have
    // to be split.
    if (tableDepth_ > 0) noteMinWidth(widestWord(segment));
    for (const std::string& line : wrapText(segment, out_.textWidth()))
      widest = std::max(widest, out_.line(line));
    // The last segment must leave here: npos + 1 wraps to 0, so rest would never get shorter and
    // the loop would not end.
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  if (widest > 0) proseEnd_ = out_.size();
  return widest;
}

// Empty lines are written only between lines of text, so that a block's
// own blank lines at its edges merge with the gap around it.
void Renderer::flushPre(std::string_view text) {
  for (;;) {
    const std::size_t nl = text.find('\n');
    const std::string line = expandTabs(text.substr(0, nl));
    if (line.find_first_not_of(' ') == std::string::npos) {
      // For "\na\n\nb\n" the first empty piece comes before any text and the last has no newline,
      // so neither counts; the output is a, one empty line, b. The count lasts across flushes
      // within one preformatted block.
      preBlanks_ +=
          preWritten_ && nl != std::string_view::npos ? 1 : 0;  // a last empty piece is no line yet
    } else {
      for (; preBlanks_ > 0; --preBlanks_) out_.emptyLine();
      const int width = out_.line(line);
      // These lines are not wrapped, so the whole line is the minimum, not its widest word.
      if (tableDepth_ > 0) noteMinWidth(width);
      preWritten_ = true;
    }
    if (nl == std::string_view::npos) return;
    text.remove_prefix(nl + 1);
  }
}

// The indent takes room in the cell too: a word 7 wide behind a prefix 2 wide needs 9 columns.
void Renderer::noteMinWidth(int width) {
  minWidth_ = std::max(minWidth_, width + out_.prefixWidth());
}

void Renderer::block(const GumboNode* n, bool paragraph) {
  paragraph ? breakParagraph() : breakLine();
  children(n);
  paragraph ? breakParagraph() : breakLine();
}

void Renderer::heading(const GumboNode* n, char underline) {
  breakParagraph();
  // Comparing written_ before and after the children shows whether they produced text; an empty
  // heading gets no marker.
  const std::size_t before = written_;
  children(n);
  if (underline != 0 && written_ > before)
    if (const std::string marker = headingMarker(n); !marker.empty()) appendMarker(marker);
  const int width = flush();
  if (underline != 0 && width > 0)
    out_.line(std::string(static_cast<std::size_t>(width), underline));
  breakParagraph();
}

// A list inside a list item continues the item without blank lines around it;
// a list placed directly in another list (without <li>) is indented by hand.
void Renderer::list(const GumboNode* n, bool ordered) {
  const bool inList = isList(n->parent);
  const bool nested = items_ > 0 || inList;
  nested ? breakLine() : breakParagraph();
  if (inList) out_.pushIndent("  ", "  ");
  List l{ordered, numberAttribute(n, "start", 1, -999999, 999999), 1};
  if (ordered) {
    long count = 0;
    for (const GumboNode* kid : elementChildren(n)) count += isElement(kid, GUMBO_TAG_LI) ? 1 : 0;
    // The first and last numbers are both measured, since either can be longer: 8 to 12 needs two
    // places, while -10 to -8 needs three for the first. Value attributes on items are not looked
    // at here.
    l.numberWidth = std::max(std::to_string(l.next).size(),
                             std::to_string(l.next + std::max(count - 1, 0L)).size());
  }
  lists_.push_back(l);
  children(n);
  // Text left outside the items must be written while this list and its indent are still in force.
  flush();
  lists_.pop_back();
  if (inList) out_.popIndent();
  nested ? breakLine() : breakParagraph();
}

// Bullets alternate by depth: "*", "-", "+"; numbers are right-aligned so
// the item texts line up.
std::string Renderer::nextMarker(const GumboNode* item) {
  if (lists_.empty()) return "* ";
  List& l = lists_.back();
  if (!l.ordered) {
    // Ordered lists in between do not count. The current list is unordered, so depth is at least 1
    // and the index stays within 0 to 2; a fourth level starts again with "*".
    const auto depth =
        std::count_if(lists_.begin(), lists_.end(), [](const List& x) { return !x.ordered; });
    return std::string(1, "*-+"[(depth - 1) % 3]) + " ";
  }
  // A value attribute also moves the items after it: value="7" numbers this one 7 and the next 8.
  l.next = numberAttribute(item, "value", l.next, -999999, 999999);
  std::string number = std::to_string(l.next++);
  if (number.size() < l.numberWidth) number.insert(0, l.numberWidth - number.size(), ' ');
  return number + ". ";
}

// An item that holds only a list shows that list's markers alone, not its
// own number beside the first of them ("6. 1."); it is still counted.
void Renderer::item(const GumboNode* n) {
  breakLine();
  std::string marker = nextMarker(n);
  std::string hang(marker.size(), ' ');
  if (holdsOnlyList(n)) marker = hang;
  out_.pushIndent(std::move(marker), std::move(hang));
  ++items_;
  children(n);
  flush();
  --items_;
  out_.popIndent();
}

void Renderer::definitions(const GumboNode* n) {
  const bool nested = items_ > 0;
  nested ? breakLine() : breakParagraph();
  children(n);
  nested ? breakLine() : breakParagraph();
}

// Quotes are marked with "> " as in mail, so nested quotes read "> > ".
void Renderer::indented(const GumboNode* n, const std::string& prefix, bool paragraph) {
  paragraph ? breakParagraph() : breakLine();
  out_.pushIndent(prefix, prefix);
  children(n);
  paragraph ? breakParagraph() : breakLine();
  // Popped only after the closing break, because text which that break flushes still needs the
  // prefix.
  out_.popIndent();
}

void Renderer::preformatted(const GumboNode* n) {
  breakParagraph();
  // Only the outermost block resets the blank line state; a nested one carries on with it.
  if (pre_++ == 0) {
    preWritten_ = false;
    preBlanks_ = 0;
  }
  children(n);
  // Must run while pre_ is still above 0, or flush() would wrap the text and lose its line layout.
  flush();
  if (--pre_ == 0) preBlanks_ = 0;
  breakParagraph();
}

void Renderer::rule() {
  breakLine();
  out_.line(std::string(static_cast<std::size_t>(out_.textWidth()), '-'));
  breakLine();
}

void Renderer::table(const GumboNode* n) {
  // tableDepth_ is 0 outside tables, so four nested levels are laid out and the fifth is read as
  // plain blocks.
  if (tableDepth_ >= kMaxTableDepth) return block(n, false);
  breakParagraph();
  std::vector<TableRow> rows;
  TableCell title;
  collectRows(n, rows, title);
  // Stray content that collectRows passed to node() may still be waiting; it goes out ahead of the
  // table.
  flush();
  const auto render = [this](const void* cell, int width) {
    return renderCell(static_cast<const GumboNode*>(cell), width).lines;
  };
  const TableLayout layout = layoutTable(std::move(rows), out_.textWidth(), render);
  caption(title, layout.width);
  for (const std::string& line : layout.lines) out_.line(line);
  // Passes this table's needs up to the cell around it, so the outer layout knows how far that
  // column can shrink.
  if (tableDepth_ > 0) noteMinWidth(std::max(layout.minWidth, title.minWidth));
  breakParagraph();
}

// A caption is centred over its table, wrapped to the table's width unless
// that would make it too narrow to read.
void Renderer::caption(TableCell& title, int tableWidth) {
  if (title.source == nullptr || title.lines.empty()) return;
  int natural = 0;
  for (const auto& line : title.lines) natural = std::max(natural, displayWidth(line));
  // With 76 columns of text and a table 20 wide, the caption may use 40. Its lines wider than the
  // table start at the left edge; one 10 wide is moved in by 5.
  const int width = std::max(tableWidth, std::min(out_.textWidth(), 40));
  if (natural > width)
    title.lines = renderCell(static_cast<const GumboNode*>(title.source), width).lines;
  for (const auto& line : title.lines) {
    const int pad = std::max(0, (tableWidth - displayWidth(line)) / 2);
    out_.line(std::string(static_cast<std::size_t>(pad), ' ') + line);
  }
}

void Renderer::collectRows(const GumboNode* n, std::vector<TableRow>& rows, TableCell& title) {
  for (const GumboNode* kid : elementChildren(n)) {
    switch (kid->v.element.tag) {
      case GUMBO_TAG_THEAD:
      case GUMBO_TAG_TBODY:
      case GUMBO_TAG_TFOOT: collectRows(kid, rows, title); break;
      case GUMBO_TAG_TR: rows.push_back(collectCells(kid)); break;
      case GUMBO_TAG_COLGROUP:
      case GUMBO_TAG_COL: break;
      case GUMBO_TAG_CAPTION:
        // The first caption wins, also across nested sections, as title is shared by the
        // recursion. Later ones are written as ordinary content before the table.
        if (title.source == nullptr) {
          title = renderCell(kid, out_.textWidth());
          break;
        }
        [[fallthrough]];
      default:  // anything else the parser left in the table
        node(kid);
    }
  }
}

TableRow Renderer::collectCells(const GumboNode* tr) {
  TableRow row;
  int column = 0;
  for (const GumboNode* kid : elementChildren(tr)) {
    if (!isElement(kid, GUMBO_TAG_TD) && !isElement(kid, GUMBO_TAG_TH)) continue;
    TableCell cell = renderCell(kid, out_.textWidth());
    cell.header = isElement(kid, GUMBO_TAG_TH);
    cell.column = column;
    cell.span = static_cast<int>(numberAttribute(kid, "colspan", 1, 1, kMaxColspan));
    column += cell.span;
    row.push_back(std::move(cell));
  }
  return row;
}

TableCell Renderer::renderCell(const GumboNode* cell, int width) {
  // A separate renderer keeps the cell's lines out of this one's output. The raised depth makes it
  // record minimum widths and counts towards kMaxTableDepth.
  Renderer sub(links_, width, depth_, tableDepth_ + 1);
  sub.children(cell);
  TableCell out;
  // Kept so that table() and caption() can render the same node again at another width.
  out.source = cell;
  out.lines = sub.finish();
  out.minWidth = sub.minWidth();
  return out;
}

}  // namespace htmstrip
