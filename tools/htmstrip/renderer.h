#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gumboCalls.h"
#include "table.h"
#include "textout.h"

namespace htmstrip {

// Numbers link targets in order of first appearance; a target met again,
// in whatever spelling of the same address, keeps its number and is listed
// as first written.
class LinkTable {
 public:
  int number(const std::string& url);
  const std::vector<std::string>& urls() const { return urls_; }

 private:
  std::vector<std::string> urls_;
  std::unordered_map<std::string, int> numbers_;  // by normalised address
};

enum class Kind {
  Inline,
  Skip,
  Line,
  Paragraph,
  Heading1,
  Heading2,
  Heading,
  Bullets,
  Numbers,
  Item,
  Definitions,
  Description,
  Quote,
  Pre,
  Code,
  Rule,
  Break,
  Link,
  Image,
  Table,
  Cell,
};

Kind kindOf(const GumboNode* element);

// Walks a gumbo tree and writes it as text. Inline text gathers with its
// whitespace collapsed until a block boundary wraps it into lines.
class Renderer {
 public:
  explicit Renderer(LinkTable& links, int width, int depth = 0, int tableDepth = 0);

  void node(const GumboNode* n);
  void children(const GumboNode* n);
  void references();
  std::vector<std::string> finish();
  // The narrowest width the text written so far takes without cutting a
  // word; kept only inside table cells, where column sizes need it.
  int minWidth() const { return minWidth_; }

 private:
  struct List {
    bool ordered;
    long next;
    std::size_t numberWidth;
  };

  void element(const GumboNode* n, Kind kind);
  void flatText(const GumboNode* n);

  // Inline content.
  void text(std::string_view s);
  void preText(std::string_view s);
  void lineBreak();
  void link(const GumboNode* n);
  void linkLabel(const GumboNode* n);
  std::string headingMarker(const GumboNode* heading);
  void image(const GumboNode* n);
  void code(const GumboNode* n);
  void appendMarker(const std::string& marker);

  // Blocks.
  void breakLine() { flush(); }
  void breakParagraph();
  int flush();
  int flushWrapped(std::string_view text);
  void flushPre(std::string_view text);
  void block(const GumboNode* n, bool paragraph);
  void heading(const GumboNode* n, char underline);
  void list(const GumboNode* n, bool ordered);
  void item(const GumboNode* n);
  std::string nextMarker(const GumboNode* item);
  void definitions(const GumboNode* n);
  void indented(const GumboNode* n, const std::string& prefix, bool paragraph);
  void preformatted(const GumboNode* n);
  void rule();
  void noteMinWidth(int width);  // something `width` columns wide, under the current prefixes

  // Tables.
  void table(const GumboNode* n);
  void collectRows(const GumboNode* n, std::vector<TableRow>& rows, TableCell& title);
  TableRow collectCells(const GumboNode* tr);
  TableCell renderCell(const GumboNode* cell, int width);
  void caption(TableCell& title, int tableWidth);

  LinkTable& links_;
  TextOut out_;
  std::string inline_;
  std::vector<List> lists_;
  int depth_;
  int tableDepth_;
  int pre_ = 0;
  int items_ = 0;
  int code_ = 0;
  std::string codeMarkers_;                 // markers of links inside code, written after it
  const GumboNode* headingLink_ = nullptr;  // a link whose marker its heading wrote
  std::size_t written_ = 0;   // visible characters gathered, to tell links without text
  std::size_t proseEnd_ = 0;  // lines out after the last wrapped text, which a marker may join
  bool preWritten_ = false;   // a line of the current preformatted block is out
  int preBlanks_ = 0;         // its empty lines not yet written
  int minWidth_ = 0;
};

}  // namespace htmstrip
