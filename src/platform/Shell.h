// Runs one command line through /bin/sh. File names go into a command only
// through shellQuote, so no name can change what the command does.
#pragma once
#include <string>
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::platform {

std::string shellQuote(std::string_view word);
// A regular file at this host path that the user may execute.
bool isProgramFile(const std::string& hostPath);

struct [[nodiscard]] ShellResult {
  bool started = false;  // false: fork/exec failed or the shell said 127
  int status = -1;       // exit status of the command
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the command with the terminal as it is; the caller hands it over.
  virtual ShellResult run(const std::string& commandLine);
  // Runs the command with `input` on its standard input (printer spoolers).
  virtual ShellResult runWithInput(const std::string& commandLine, std::string_view input);
  // Runs the command with no input and its standard output (at most
  // `limit` bytes kept) into `output` (a viewer whose output is shown).
  virtual ShellResult runForOutput(const std::string& commandLine, std::string& output,
                                   std::size_t limit = std::size_t{16} << 20);
  // Runs the command away from the terminal: no input, and what it writes
  // (its messages) comes back in `output`, at most 64 KB of it.
  virtual ShellResult runCapturing(const std::string& commandLine, std::string& output);
  // Whether a program of this name is on PATH.
  virtual bool onPath(std::string_view program) const;
};

}  // namespace mavrino::platform
