// Helpers of the configuration tests: the settings a configuration file
// holds, as one comparable record, and fixtures of other display sizes.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "config/configSettings.h"
#include "support/TestProgram.h"

// Every setting that the file and the form hold, as "name=value" texts.
inline std::vector<std::string> settingsOf(const Program& program) {
  const ProgramState& s = program.state;
  std::vector<std::string> out;
  for (const TextSetting& t : pathSettings)
    out.push_back(std::string(t.key) + "=" + program.config.*t.field);
  auto add = [&](const char* name, const auto& value) {
    std::ostringstream text;
    text << name << "=" << value;
    out.push_back(text.str());
  };
  add("screenInverted", s.screenInverted);
  add("screenRows", s.screenRows);
  add("pageRows", s.pageRows);
  add("screenLinesToSave", screenLinesToSave(program));
  add("showFullHeader", s.showFullHeader);
  add("format", formatFlags(s));
  add("printerDevice", s.printerDevice);
  add("printerPort", s.printerPort);
  add("editorCommand", s.editorCommand);
  return out;
}

template <int Rows>
class DisplayTest : public ProgramTest {
 protected:
  DisplayTest() : ProgramTest(Rows) {}
};
