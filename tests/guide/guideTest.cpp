// The user guide MAVRINO.TXT against the program: its key lists against the
// key tables, its environment section against the variables the program
// reads, and its form (78 columns, readable in the program itself).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "platform/HostFs.h"
#include "platform/environmentVariables.h"
#include "sources/htmlMarkup.h"
#include "viewer/keyTables.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

std::string guideText() {
  std::ifstream in(MAVRINO_GUIDE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> guideLines() {
  std::vector<std::string> lines;
  std::istringstream in(guideText());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A heading is a line underlined by a line of "=", "-" or "- - -".
bool isUnderline(const std::string& line) {
  return line.size() >= 3 && line.find_first_not_of("=- ") == std::string::npos &&
         line.front() != ' ';
}

bool isHeading(const std::vector<std::string>& lines, std::size_t i) {
  return i + 1 < lines.size() && !lines[i].empty() && isUnderline(lines[i + 1]);
}

// The lines of the section whose heading ends with `title`, up to the next heading.
std::vector<std::string> section(const std::vector<std::string>& lines, std::string_view title) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!isHeading(lines, i) || !lines[i].ends_with(title)) continue;
    std::vector<std::string> body;
    for (std::size_t j = i + 2; j < lines.size() && !isHeading(lines, j); ++j)
      body.push_back(lines[j]);
    return body;
  }
  ADD_FAILURE() << "the guide has no section \"" << title << "\"";
  return {};
}

// A list line ("  F1, F2      does ...") begins with the names it is for:
// the words before the first gap of two blanks, split at ", "; "0-9" stands
// for the digits. Its text runs on over the lines indented to the text.
// Gives each name with the text of its line, the lines joined by a blank.
std::map<std::string, std::string> listedTexts(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> texts;
  std::vector<std::string> names;
  std::size_t textColumn = 0;
  for (const std::string& line : lines) {
    const bool listLine = line.size() >= 3 && line.starts_with("  ") && line[2] != ' ';
    if (!listLine) {
      const bool goesOn = !names.empty() && textColumn > 0 && line.size() > textColumn &&
                          line.find_first_not_of(' ') == textColumn;
      if (goesOn) {
        for (const std::string& name : names) texts[name] += " " + line.substr(textColumn);
      } else {
        names.clear();
      }
      continue;
    }
    const std::size_t gap = line.find("  ", 2);
    const std::string column = line.substr(2, gap - 2);
    textColumn = gap == std::string::npos ? 0 : line.find_first_not_of(' ', gap);
    const std::string text = textColumn == std::string::npos || textColumn == 0
                                 ? std::string()
                                 : line.substr(textColumn);
    names.clear();
    for (std::size_t start = 0; start <= column.size();) {
      std::size_t end = column.find(", ", start);
      if (end == std::string::npos) end = column.size();
      std::string name = column.substr(start, end - start);
      if (name == "0-9") {
        for (char d = '0'; d <= '9'; ++d) names.emplace_back(1, d);
      } else if (!name.empty()) {
        names.push_back(name);
      }
      start = end + 2;
    }
    for (const std::string& name : names) texts[name] = text;
  }
  return texts;
}

std::set<std::string> listedNames(const std::vector<std::string>& lines) {
  std::set<std::string> names;
  for (const auto& [name, text] : listedTexts(lines)) names.insert(name);
  return names;
}

// A key name as the guide writes it: "Ctrl+PgUp" for C-PgUp, "Backspace" for Bksp.
std::string guideName(std::string name) {
  if (name.starts_with("C-")) return "Ctrl+" + name.substr(2);
  if (name == "Bksp") return "Backspace";
  return name;
}

// The keys a screen handles before its table: the viewer's Escape and the
// digits that open its go-to prompt, the digits typed in the index.
std::vector<std::string> keysBeforeTheTable(std::string_view screen) {
  std::vector<std::string> keys;
  if (screen == "viewer") keys.emplace_back("Esc");
  if (screen != "viewer" && screen != "index") return keys;
  for (char digit = '0'; digit <= '9'; ++digit) keys.emplace_back(1, digit);
  return keys;
}

TEST(GuideTest, EveryKeyOfAKeyTableHasALineAndEveryLineAKey) {
  const auto lines = guideLines();
  for (const KeyTable& table : keyTables()) {
    const std::string title = "Keys of the " + std::string(table.screen);
    std::set<std::string> inCode;
    for (const DescribedKey& k : table.keys) inCode.insert(guideName(k.name));
    for (const std::string& k : keysBeforeTheTable(table.screen)) inCode.insert(guideName(k));
    const std::set<std::string> inGuide = listedNames(section(lines, title));
    for (const std::string& name : inCode)
      EXPECT_TRUE(inGuide.count(name)) << title << ": no line for " << name;
    for (const std::string& name : inGuide)
      EXPECT_TRUE(inCode.count(name)) << title << ": the program has no key " << name;
  }
}

// The guide's line for a key says first what the key table's entry says
// the key does.
TEST(GuideTest, EveryKeyIsDescribedAsItsTableEntrySays) {
  const auto lines = guideLines();
  for (const KeyTable& table : keyTables()) {
    const std::string title = "Keys of the " + std::string(table.screen);
    const std::map<std::string, std::string> texts = listedTexts(section(lines, title));
    for (const DescribedKey& k : table.keys) {
      auto line = texts.find(guideName(k.name));
      if (line == texts.end()) continue;  // the test above names it
      EXPECT_TRUE(line->second.starts_with(k.description))
          << title << ", " << k.name << ":\n  the table: " << k.description
          << "\n  the guide: " << line->second;
    }
  }
}

TEST(GuideTest, EveryEnvironmentVariableReadIsDescribed) {
  const std::set<std::string> inGuide = listedNames(section(guideLines(), "Environment variables"));
  for (std::string_view name : environmentVariables)
    EXPECT_TRUE(inGuide.count(std::string(name))) << "not described: " << name;
  for (const std::string& name : inGuide) {
    bool read = std::find(environmentVariables.begin(), environmentVariables.end(), name) !=
                environmentVariables.end();
    EXPECT_TRUE(read) << "described but not read by the program: " << name;
  }
}

TEST(GuideTest, AnUnlistedVariableIsNeverRead) {
  EXPECT_THROW(environmentValue(Env{{"MAVRINO_NEW", "x"}}, "MAVRINO_NEW"), std::logic_error);
  EXPECT_EQ(environmentValue(Env{{"HOME", "/home/me"}}, "HOME"), "/home/me");
}

// 78 columns of UTF-8 without TABs; no line that would end an item in the
// News/Mail format; and the Html/ASCII format reads it as text, not as a page.
TEST(GuideTest, ReadsAsPlainTextOf78Columns) {
  const std::string text = guideText();
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(isValidUtf8(text));
  const auto lines = guideLines();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_LE(displayWidth(lines[n], Charset::Utf8), 78u) << "line " << n + 1;
    EXPECT_EQ(lines[n].find_first_of("\t\r"), std::string::npos) << "line " << n + 1;
    EXPECT_NE(lines[n], ".") << "line " << n + 1;
  }
  HostFs fs({{'C', "/"}}, "/");
  auto dos = fs.toDos(MAVRINO_GUIDE);
  ASSERT_TRUE(dos);
  auto file = fs.openRead(*dos);
  ASSERT_TRUE(file);
  EXPECT_FALSE(looksLikeHtml(*file));
}

}  // namespace
