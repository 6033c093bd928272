#pragma once

#include <string>
#include <vector>

namespace htmstrip::bench {

// A large generated page shaped like the documentation and article pages
// people read, with what a check of its converted text needs to know.
struct RealPage {
  std::string name;
  std::string html;
  std::vector<std::string> codeLines;  // every non-empty line of its preformatted blocks
  std::vector<std::string> codeSpans;  // the text of its inline code
  // For each table, the text its rows' first cells start with, in order.
  std::vector<std::vector<std::string>> tableRows;
};

// A reference table of 200 rows with long first cells; an API page with
// signatures, code and links; an article with nested lists and a wide table.
// The same every time.
std::vector<RealPage> realPages();

}  // namespace htmstrip::bench
