/*
 * Sets up the screen tests' world and drives the program through it. The constructor ties console,
 * file system and printer to two fresh temporary directories, then initialises the state. A test
 * queues keys with press and starts a run; when the keys run out, ScriptEnd unwinds to the run
 * function, leaving screen and state to be checked. ended_ is set when the program finishes
 * instead, and nothing here clears it, so it holds for the rest of the test.
 */
#include "support/TestProgram.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mainLoop.h"
#include "program/startUp.h"
#include "reading/indexLine.h"
#include "reading/items.h"

namespace fsys = std::filesystem;

TempDir::TempDir() {
  std::string templ = (fsys::temp_directory_path() / "mavrino-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so it needs the writable buffer of templ; the result
  // points into that buffer and is copied to path_ before templ goes.
  char* made = ::mkdtemp(templ.data());
  if (made == nullptr) throw std::runtime_error("cannot create a temporary directory");
  path_ = made;
}

TempDir::~TempDir() {
  // The error_code overloads report failures without throwing, which a destructor must not do.
  std::error_code ec;
  fsys::permissions(path_, fsys::perms::owner_all, fsys::perm_options::add, ec);
  fsys::remove_all(path_, ec);
}

namespace {

// HOME lies inside the temporary drive C. An unset PATH becomes "", since a std::string cannot be
// built from a null pointer.
Env testEnvironment(const std::string& driveC) {
  return Env{{"HOME", driveC + "/home"}, {"PATH", std::getenv("PATH") ? std::getenv("PATH") : ""}};
}

}  // namespace

ProgramTest::ProgramTest(int displayRows)
    : screen(displayRows),
      console(screen, keySource),
      env(testEnvironment(driveC.path())),
      fs(std::map<char, std::string>{{'C', driveC.path()}, {'D', driveD.path()}}, driveC.path()),
      printer(fs, shell, env),
      program(console, fs, shell, printer, env),
      state(program.state) {
  initialiseState(program);
  state.editorCommand = "vi";
}

void ProgramTest::press(std::initializer_list<std::string_view> tokens) {
  keySource.add(keys(tokens));
}

void ProgramTest::run(const std::function<void()>& screenFunction) {
  try {
    screenFunction();
  } catch (const ScriptEnd&) {
  } catch (const ProgramEnd&) {
    ended_ = true;
  }
}

// The end can come as a ProgramEnd, caught in run, or as a plain return with the phase at End, so
// both are checked.
void ProgramTest::runFrom(Phase phase) {
  program.phase = phase;
  run([&] { runPhases(program); });
  if (program.phase == Phase::End) ended_ = true;
}

void ProgramTest::runMain(const std::vector<std::string>& args) {
  try {
    runProgram(program, args);
    ended_ = true;
  } catch (const ScriptEnd&) {
  }
}

// Takes "/tmp/x" as it is, but maps "C:\MAIL" through the drive table and throws for a drive other
// than those set up.
std::string ProgramTest::host(std::string_view dosPath) const {
  if (!dosPath.empty() && dosPath[0] == '/') return std::string(dosPath);
  auto h = fs.hostPath(dosPath);
  if (!h) throw std::runtime_error("no drive for " + std::string(dosPath));
  return *h;
}

void ProgramTest::writeFile(std::string_view dosPath, std::string_view bytes) {
  fsys::path p = host(dosPath);
  // An ofstream creates the file but not its missing parent directories.
  fsys::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ProgramTest::makeDir(std::string_view dosPath) {
  fsys::create_directories(host(dosPath));
}

// A file that cannot be opened reads as "", the same as an empty one; exists tells them apart.
std::string ProgramTest::readFile(std::string_view dosPath) const {
  std::ifstream in(host(dosPath), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool ProgramTest::exists(std::string_view dosPath) const {
  auto h = fs.hostPath(dosPath);
  return h && fsys::exists(*h);
}

void ProgramTest::changeDir(std::string_view dosPath) {
  makeDir(dosPath);
  if (!fs.changeDirectory(dosPath)) throw std::runtime_error("cannot change directory");
}

std::string fixture(std::string_view name) {
  std::ifstream in(std::string(MAVRINO_FIXTURES) + "/" + std::string(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string formatFlags(const ProgramState& state) {
  std::string flags = "0000";
  switch (state.format) {
    case Format::NewsMail: flags[0] = '1'; break;
    case Format::FuzzyMail: flags[1] = '1'; break;
    case Format::FileSeries: flags[2] = '1'; break;
    case Format::Html: flags[3] = state.convertedText ? '2' : '1'; break;
    case Format::None: break;
  }
  return flags;
}

void setFormat(ProgramState& state, std::string_view flags) {
  const Format formats[] = {Format::NewsMail, Format::FuzzyMail, Format::FileSeries, Format::Html};
  state.format = Format::None;
  state.convertedText = false;
  // Needs at least four digits; the last one that is not '0' wins, so "0002" gives Html with
  // convertedText set.
  for (std::size_t i = 0; i < 4; ++i)
    if (flags[i] != '0') state.format = formats[i];
  state.convertedText = flags[3] == '2';
}

std::vector<std::string> indexLines(const Program& program) {
  // Keeps entry 0 even when itemFields is empty; with ten items the table has eleven entries.
  std::vector<std::string> lines(std::max<std::size_t>(program.itemFields.size(), 1));
  for (std::size_t k = 1; k < lines.size(); ++k)
    lines[k] = reading::indexLineOf(program, static_cast<std::int64_t>(k));
  return lines;
}

std::string itemBytes(const Program& program, std::int64_t k) {
  const reading::ItemRange range = reading::itemRange(program, k);
  std::string bytes(static_cast<std::size_t>(range.end - range.begin), '\0');
  program.sourceFile->readAt(range.begin, bytes.data(), range.end - range.begin);
  return bytes;
}
