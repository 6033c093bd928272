/*
 * Turns the text of a configuration file into settings, and the settings back into text.
 * readSettings takes the lines from textLines, parses them one by one and hands the settings to
 * applySetting until an end line comes. Later lines win over earlier ones, so the order in which
 * configurationText writes them matters.
 */
#include "config/configLines.h"

#include "config/configSettings.h"
#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::config {

ConfigLine parseConfigLine(std::string_view line) {
  std::string text;
  // The search starts at the second character, so ";Printer=lpt1" is no remark but yields the key
  // ";printer", which sets nothing. "Printer = lpt1 ; desk" yields the key "printer" and the value
  // "lpt1".
  if (auto remark = line.find(';', 1); remark != std::string_view::npos) {
    text = trimBlanks(line.substr(0, remark));
  } else if (line.empty() || line.starts_with("#*#")) {
    return ConfigLine{LineKind::End, {}, {}};
  } else {
    text = line;
  }
  // The first "=" splits the line, so a value may contain more of them.
  auto equals = text.find('=');
  if (equals == std::string::npos) return ConfigLine{};
  return ConfigLine{LineKind::Setting, toLowerAscii(trimRight(text.substr(0, equals))),
                    trimLeft(text.substr(equals + 1))};
}

std::vector<std::string_view> textLines(std::string_view text) {
  // The views point into the caller's text and must not outlive it.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF is one line end; without this step its LF would yield an empty line, which ends the
    // settings.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
  }
  return lines;
}

void readSettings(Program& program, std::string_view text) {
  for (std::string_view line : textLines(text)) {
    ConfigLine parsed = parseConfigLine(line);
    if (parsed.kind == LineKind::End) return;
    if (parsed.kind == LineKind::Setting) applySetting(program, parsed.key, parsed.value);
  }
}

namespace {

// The file's name as the title line shows it: a line end in a name would
// start a line of its own, read back as a setting.
std::string titleName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
  return shown;
}

}  // namespace

std::string configurationText(const Program& program) {
  const ProgramState& s = program.state;
  auto yesNo = [](bool on) { return std::string(on ? "y" : "n"); };
  std::vector<std::string> lines;
  lines.push_back("Configuration file " + titleName(s.configFileName) + " for MAVRINO.exe");
  for (const TextSetting& t : pathSettings)
    lines.push_back(std::string(t.key) + "=" + program.config.*t.field);
  lines.push_back("Screen-Inversion=" + yesNo(s.screenInverted));
  lines.push_back("Screenlines=" + std::to_string(screenLinesToSave(program)));
  lines.push_back("Header=" + yesNo(s.showFullHeader));
  // Must stand before File-Series and Html-Read: when read back, a "y" there comes later and
  // replaces the format set here.
  lines.push_back("News-Read=" + std::string(newsReadWord(s.format)));
  lines.push_back("File-Series=" + yesNo(s.format == Format::FileSeries));
  lines.push_back("Html-Read=" + yesNo(s.format == Format::Html));
  lines.push_back("Printer=" + s.printerDevice);
  lines.push_back("Editor=" + s.editorCommand);
  // The mouse is on unless the file says otherwise.
  if (!program.config.mouse) lines.push_back("Mouse=n");
  lines.push_back("");
  lines.push_back("#*# -- REMarks:");
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace mavrino::config
