#include "sources/indexLine.h"

#include "core/text.h"

namespace {

constexpr std::size_t numberColumns = 3;
// Room for a wider number later without moving the line.
constexpr std::size_t reservedLength = 87;

// Cut or padded to exactly the columns, counted in the text's own charset.
std::string fitted(std::string_view text, std::size_t columns, Charset charset) {
  std::string out = cutToWidth(text, columns, charset);
  out.append(columns - displayWidth(out, charset), ' ');
  return out;
}

std::string_view from(std::string_view line, std::size_t index) {
  return index < line.size() ? line.substr(index) : std::string_view{};
}

std::size_t digitsOf(std::int64_t n) {
  std::size_t d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

}  // namespace

std::string dateField(std::string_view dateLine) {
  std::string_view date = from(dateLine, 5);
  while (!date.empty() && (date.front() < '0' || date.front() > '9')) date.remove_prefix(1);
  Charset cs = charsetOf(dateLine);
  std::string cut = trimRight(cutToWidth(date, 11, cs));
  return std::string(11 - displayWidth(cut, cs), ' ') + cut;
}

std::string senderField(std::string_view fromLine) {
  return fitted(from(fromLine, 6), 20, charsetOf(fromLine));
}

std::string subjectField(std::string_view subjectLine) {
  return fitted(from(subjectLine, 9), 39, charsetOf(subjectLine));
}

void writeHeaderRecord(Program& program, HeaderLines& header) {
  header.dateLine = dateField(header.dateLine);
  header.fromLine = senderField(header.fromLine);
  header.subjectLine = subjectField(header.subjectLine);
  std::string line;
  line.reserve(reservedLength);
  std::string number = std::to_string(program.state.itemNo);
  if (number.size() < numberColumns) line.append(numberColumns - number.size(), ' ');
  line += number;
  line += ". ";
  line += header.dateLine;
  line += "  ";
  line += header.fromLine;
  line += "  ";
  line += header.subjectLine;
  auto entry = static_cast<std::size_t>(program.state.itemNo);
  if (program.indexLines.size() <= entry) program.indexLines.resize(entry + 1);
  program.indexLines[entry] = std::move(line);
}

void widenIndexNumbers(IndexLines& lines, std::int64_t itemCount) {
  std::size_t width = digitsOf(itemCount);
  if (width <= numberColumns) return;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::string& line = lines[k];
    std::size_t dot = line.find('.');
    if (dot < width) line.insert(0, width - dot, ' ');
  }
}
