// The fixture of the screen tests: a Program with scripted keys, the
// in-memory screen and drives C: and D: on fresh temporary directories,
// so that paths such as C:\MAIL\NEWS.TXT work as written.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/Console.h"
#include "core/ScriptedKeys.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "platform/HostFs.h"
#include "platform/Printer.h"
#include "platform/Shell.h"
#include "program/Program.h"

using namespace mavrino;
using namespace mavrino::layers;

// A directory removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class ProgramTest : public ::testing::Test {
 protected:
  explicit ProgramTest(int displayRows = 25);

  // Queues keys in the notation of keys(): ("F6", "12", "Enter").
  void press(std::initializer_list<std::string_view> tokens);
  // Runs a screen until its keys run out or the program ends.
  void run(const std::function<void()>& screen);
  // Runs the main loop from this phase until the keys run out or the end.
  void runFrom(Phase phase);
  // Runs the whole program with these arguments.
  void runMain(const std::vector<std::string>& args = {});
  bool ended() const { return ended_; }

  std::string row(int r) const { return screen.row(r); }
  std::string bottom() const { return screen.row(program.state.screenRows); }
  const std::vector<int>& beeps() const { return console.beeps(); }

  // Files on the temporary drives, named in DOS form (C:\MAIL\NEWS.TXT),
  // or by host paths (beginning with "/"), which are used as they are.
  std::string host(std::string_view dosPath) const;
  void writeFile(std::string_view dosPath, std::string_view bytes);
  void makeDir(std::string_view dosPath);
  std::string readFile(std::string_view dosPath) const;
  bool exists(std::string_view dosPath) const;
  // Makes the current directory C:\ or another one.
  void changeDir(std::string_view dosPath);

  TempDir driveC;
  TempDir driveD;
  ScriptedKeys keySource;
  Screen screen;
  Console console;
  Env env;
  HostFs fs;
  Shell shell;
  Printer printer;
  Program program;
  ProgramState& state;

 private:
  bool ended_ = false;
};

// The format as four digits, News/Mail, poor-format mail, file series and
// Html ("1000"; "0000" for none), the Html digit 2 for a converted page's
// text; setFormat takes the same digits.
std::string formatFlags(const ProgramState& state);
void setFormat(ProgramState& state, std::string_view flags);

// Every index line of the source as the index shows it, entry k for item k
// (entry 0 empty).
std::vector<std::string> indexLines(const Program& program);

// The bytes of item k of the source, as a copy of the whole item reads them.
std::string itemBytes(const Program& program, std::int64_t k);

// Reads a fixture of tests/fixtures.
std::string fixture(std::string_view name);
