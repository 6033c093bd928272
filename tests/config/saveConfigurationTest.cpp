// Saving the settings: the save dialog, the lines written, and reading
// them back.
#include "config/configFile.h"
#include "config/configLines.h"
#include "configTestSupport.h"
#include "core/namespaces.h"
#include "program/commandLine.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class SaveConfigurationTest : public ProgramTest {
 protected:
  void save(std::initializer_list<std::string_view> answer) {
    press(answer);
    run([&] { saveConfiguration(program); });
  }
  void read() {
    press({"Enter"});
    run([&] { readConfiguration(program); });
  }
  void setExample() {
    program.config.mailPath = "C:\\Mail\\In";
    program.config.mailExt = "MBX";
    program.config.replyMailPath = "C:\\Mail\\Out";
    program.config.newsPath = "D:\\News";
    program.config.newsExt = "txt";
    program.config.newsReplyPath = "D:\\News\\Re";
    program.config.newsReplyExt = "rep";
    state.screenInverted = 1;
    setFormat(state, "0100");
    state.printerDevice = "COM2:";
    state.printerPort = 4;
    state.editorCommand = "Nano -w";
  }
};

TEST_F(SaveConfigurationTest, WritesTheNineteenLinesAndCreatesTheFolder) {
  setExample();
  state.configFileName = "C:\\CFG\\Mavrino.cfg";
  save({"Enter"});
  EXPECT_EQ(readFile("C:\\CFG\\Mavrino.cfg"), fixture("config-saved.cfg"));

  state.configFileName = defaultConfigFileName(program);
  save({"Enter"});
  EXPECT_TRUE(exists("C:\\home\\.config\\mavrino\\mavrino.cfg"));
}

TEST_F(SaveConfigurationTest, SavedSettingsComeBack) {
  setExample();
  state.showFullHeader = 1;
  state.configFileName = "C:\\M.CFG";
  std::vector<std::string> saved = settingsOf(program);
  save({"Enter"});
  state = ProgramState{};
  state.configFileName = "C:\\M.CFG";
  read();
  EXPECT_EQ(settingsOf(program), saved);
}

TEST_F(SaveConfigurationTest, EachFormatComesBackWhateverTheStartFormat) {
  // A converted page's text (Html digit 2) comes back as Html.
  const std::pair<const char*, const char*> cases[] = {
      {"1000", "1000"}, {"0100", "0100"}, {"0010", "0010"}, {"0001", "0001"}, {"0002", "0001"}};
  for (auto [format, back] : cases) {
    for (const char* start : {"1000", "0100"}) {
      setFormat(state, format);
      state.configFileName = "C:\\F.CFG";
      save({"Enter"});
      setFormat(state, start);
      read();
      std::string flags = formatFlags(state);
      EXPECT_EQ(flags, back) << format << " read over " << start;
    }
  }
}

// The mouse is on unless a file turns it off; a save writes the line only
// when it is off, so a saved file reads back the same.
TEST_F(SaveConfigurationTest, MouseLineReadAndSaved) {
  const std::pair<const char*, bool> cases[] = {
      {"n", false}, {"No", false}, {"off", false}, {"0", false},
      {"y", true},  {"on", true},  {"x", true},
  };
  state.configFileName = "C:\\P.CFG";
  for (auto [value, on] : cases) {
    program.config.mouse = !on;
    writeFile("C:\\P.CFG", std::string("Mouse=") + value + "\n");
    read();
    EXPECT_EQ(program.config.mouse, on) << value;
    save({"Enter"});
    const std::string saved = readFile("C:\\P.CFG");
    if (on) {
      EXPECT_EQ(saved.find("Mouse="), std::string::npos) << value;
    } else {
      EXPECT_NE(saved.find("\nMouse=n\n\n#*# -- REMarks:\n"), std::string::npos) << saved;
      program.config.mouse = true;
      read();
      EXPECT_FALSE(program.config.mouse) << value;
    }
  }
}

// A device read from a file is saved so that it reads back the same.
TEST_F(SaveConfigurationTest, PrinterDevicesComeBackUnchanged) {
  const std::pair<const char*, const char*> cases[] = {
      {"com", "COM:"},    {"com:", "COM:"}, {"COM2", "COM2:"},
      {"com3:", "COM3:"}, {"prn", "LPT1:"}, {"lpt2", "LPT2:"},
  };
  state.configFileName = "C:\\P.CFG";
  for (auto [value, device] : cases) {
    writeFile("C:\\P.CFG", std::string("Printer=") + value + "\n");
    read();
    EXPECT_EQ(state.printerDevice, device) << value;
    std::vector<std::string> first = settingsOf(program);
    save({"Enter"});
    read();
    EXPECT_EQ(settingsOf(program), first) << value;
  }
}

TEST_F(SaveConfigurationTest, ADeviceWithoutAPortNameIsNotReadBack) {
  state.printerDevice = "C:\\PRINT.TXT";
  state.configFileName = "C:\\P.CFG";
  save({"Enter"});
  state.printerDevice = "LPT2:";
  read();
  EXPECT_EQ(state.printerDevice, "LPT2:");
}

// The file's name heads the saved text; a line end in it would start
// lines of their own there, and an empty one ends the settings.
TEST_F(SaveConfigurationTest, ControlCharactersInTheFileNameLoseNoSetting) {
  setExample();
  state.configFileName = "C:\\A\n\r\n\tB.CFG";
  std::vector<std::string> saved = settingsOf(program);
  save({"Enter"});
  std::string text = readFile(state.configFileName);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Configuration file C:\\A????B.CFG for MAVRINO.exe");
  std::string name = state.configFileName;
  state = ProgramState{};
  state.configFileName = name;
  read();
  EXPECT_EQ(settingsOf(program), saved);
}

TEST_F(SaveConfigurationTest, AnotherKeyAsksForANameAndShowsItAgain) {
  state.configFileName = "C:\\OLD.CFG";
  save({"x", "D:\\NEW.CFG", "Enter"});
  std::string expected = " Save TO ==> D:\\NEW.CFGSAVE: D:\\NEW.CFG";
  expected.resize(54, ' ');
  EXPECT_EQ(bottom(), expected + " ENTER:confirm ESC:abort");
  EXPECT_TRUE(screen.hasInverted(25));

  save({"Enter"});
  EXPECT_TRUE(exists("D:\\NEW.CFG"));
  EXPECT_FALSE(exists("C:\\OLD.CFG"));
  EXPECT_FALSE(console.isInverted());
}

// Blanks typed around a name are not part of it: a host path stays one.
TEST_F(SaveConfigurationTest, TypedNameLosesItsSurroundingBlanks) {
  state.configFileName = "C:\\OLD.CFG";
  save({"x", "  " + driveD.path() + "/cfg/my.cfg ", "Enter", "Enter"});
  EXPECT_EQ(state.configFileName, "D:\\cfg\\my.cfg");
  EXPECT_TRUE(exists("D:\\cfg\\my.cfg"));
}

TEST_F(SaveConfigurationTest, EmptyNameSavesInTheCurrentDirectory) {
  changeDir("C:\\WORK");
  state.configFileName = "C:\\OLD.CFG";
  save({"x", "Enter", "Enter"});
  EXPECT_EQ(state.configFileName, "Mavrino.CFG");
  EXPECT_TRUE(exists("C:\\WORK\\Mavrino.CFG"));
}

TEST_F(SaveConfigurationTest, EscapeWritesNothing) {
  state.configFileName = "C:\\OLD.CFG";
  save({"Esc", "Enter"});
  EXPECT_FALSE(exists("C:\\OLD.CFG"));
  EXPECT_EQ(keySource.left(), 1u);
}

TEST_F(SaveConfigurationTest, AFailureIsReportedOnTheBottomRow) {
  writeFile("C:\\BLOCK", "a file where the folder should be");
  state.configFileName = "C:\\BLOCK\\X.CFG";
  save({"Enter"});
  EXPECT_EQ(bottom().rfind(" Not saved - ", 0), 0u) << bottom();
  EXPECT_NE(bottom().find("C:\\BLOCK\\X.CFG"), std::string::npos);
  EXPECT_EQ(beeps().back(), 800);

  // A long name is cut so that the key to press stays on the row.
  state.configFileName = "C:\\BLOCK\\" + std::string(60, 'n') + ".CFG";
  save({"Enter"});
  EXPECT_TRUE(bottom().ends_with("nnnn.CFG  [any key]")) << bottom();
}

// The sample file shipped with the program reads into every setting it
// names and is, up to its remarks, what a save of those settings writes.
TEST_F(SaveConfigurationTest, ShippedSampleIsWhatASaveWrites) {
  const std::string sample = fixture("../../doc/mavrino.cfg");
  const std::string trailer = "#*# -- REMarks:\n";
  ASSERT_NE(sample.find(trailer), std::string::npos);
  setExample();
  state.showFullHeader = 1;
  state.configFileName = "mavrino.cfg";
  readSettings(program, sample);
  EXPECT_EQ(configurationText(program), sample.substr(0, sample.find(trailer) + trailer.size()));
}

}  // namespace
