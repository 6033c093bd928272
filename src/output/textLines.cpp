/*
 * Cuts text into lines at CR, LF or the pair, and joins them again with LF alone.
 */
#include "output/textLines.h"

#include "core/namespaces.h"

namespace mavrino::output {

std::vector<std::string> splitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(at));
      break;
    }
    lines.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
    // The pair counts as one end: "a\r\nb\n" gives "a" and "b", with no empty line after the final
    // LF.
    if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

std::string withLfLineEnds(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 1);
  for (const auto& line : splitLines(bytes)) {
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace mavrino::output
