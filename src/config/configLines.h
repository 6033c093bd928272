// The configuration file as text: how its lines are read, and the lines
// a save writes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::config {

enum class LineKind { Setting, Skipped, End };

struct ConfigLine {
  LineKind kind = LineKind::Skipped;
  std::string key;    // folded to lower case
  std::string value;  // keeps its case
};

// One line: a ";" after the first character starts a remark; an empty line
// or one that begins with "#*#" ends the entries.
ConfigLine parseConfigLine(std::string_view line);
// The lines of a text that ends its lines with CR LF, CR or LF.
std::vector<std::string_view> textLines(std::string_view text);
// Acts on the settings of a file's text up to the line that ends them.
void readSettings(Program& program, std::string_view text);
// The whole file as a save writes it, each line ended by LF.
std::string configurationText(const Program& program);

}  // namespace mavrino::config
