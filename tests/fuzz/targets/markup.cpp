// The mark-up test against a plain reading of its rule: one of the first
// ten lines with text (a line ends at CR or LF; blanks are no text) begins,
// after blanks, with "<" and holds "<HTML" or "<HEAD" in any case. A UTF-8
// byte order mark at the start is no text. Input: the file.
#include <string>

#include "core/text.h"
#include "fuzzSupport.h"
#include "sources/htmlMarkup.h"

using namespace fuzzing;

namespace {

bool plainReading(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  int withText = 0;
  while (withText < 10 && !bytes.empty()) {
    std::size_t end = bytes.find_first_of("\r\n");
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    ++withText;
    std::string upper = toUpperAscii(line);
    bool tag = upper.find("<HTML") != std::string::npos || upper.find("<HEAD") != std::string::npos;
    if (line[first] == '<' && tag) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryFile file(bytes);
  require(looksLikeHtml(file) == plainReading(bytes), "the mark-up test follows its rule",
          escaped(bytes));
  return 0;
}
