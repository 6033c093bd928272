// Builds the real program (terminal, host file system, shell, printer)
// and runs it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "buildInfo.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "mainLoop.h"
#include "platform/NcursesTerminal.h"
#include "platform/environment.h"
#include "program/Program.h"
#include "program/commandLine.h"
#include "program/helpScreen.h"
#include "program/keyTest.h"
#include "reading/readSource.h"
#include "sharedLibrary.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// The smallest window accepted at the start, and also the least height given to Screen in main.
constexpr int neededRows = 25;
constexpr int neededColumns = 80;

// The program's own output goes through stdio: the C++ streams would build
// their locales at every start for a few lines printed now and then.
void print(std::FILE* to, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), to);
}

bool terminalLargeEnough() {
  auto size = queryTerminalSize();
  if (!isatty(STDIN_FILENO) || !size) {
    print(stderr, "mavrino: needs a terminal on standard input and output.\n");
    return false;
  }
  if (auto refusal = openTerminal()) {
    print(stderr, "mavrino: " + *refusal +
                      ".\nStart mavrino in a full-screen terminal "
                      "(TERM=xterm-256color, linux, screen …).\n");
    return false;
  }
  if (size->rows < neededRows || size->columns < neededColumns) {
    closeUnusedTerminal();
    print(stderr, "mavrino: needs a terminal of at least " + std::to_string(neededColumns) +
                      " columns and " + std::to_string(neededRows) + " rows; this one has " +
                      std::to_string(size->columns) + " columns and " + std::to_string(size->rows) +
                      " rows.\nEnlarge the window (or choose a smaller font) "
                      "and start mavrino again.\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::string unknown = unknownLongOption(args); !unknown.empty()) {
    print(stderr, "mavrino: unknown option " + printableText(unknown) + "\n" + usageLine() +
                      "Try 'mavrino --help' for the switches.\n");
    return 2;
  }
  // The long options work wherever they stand ("mavrino /m --index FILE").
  for (const char* option : {"--help", "--version", "--index"}) {
    auto it = std::find(args.begin(), args.end(), option);
    if (it != args.end()) std::rotate(args.begin(), it, it + 1);
  }
  if (!args.empty() && args[0] == "--help") {
    print(stdout, switchListText());
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    print(stdout, "mavrino " + std::string(buildVersion()) + "\n" + buildOrigin() + "\n");
    return 0;
  }
  if (!args.empty() && args[0] == "--index") return runIndexCommand(args);
  if (!terminalLargeEnough()) return 1;

  Env env = processEnvironment();
  HostFs fs = HostFs::fromEnvironment(env);
  Shell shell;
  Printer printer(fs, shell, env);
  NcursesTerminal terminal;
  // Some libraries are loaded when a file first needs them; without one the
  // program ends with a message on a restored terminal.
  loader::onLibraryMissing([&terminal] { terminal.restore(); });
  Screen screen(std::max(neededRows, terminal.rows()));
  Console console(screen, terminal, &terminal);
  Program program(console, fs, shell, printer, env);
  program.toolDirectory = executableDirectory();
  if (!args.empty() && args[0] == "--keytest") {
    runKeyTest(program);
    terminal.restore();
    return 0;
  }
  int status = runProgram(program, args);
  console.present();
  terminal.restore();
  return status;
}
