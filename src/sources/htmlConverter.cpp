#include "sources/htmlConverter.h"

#include <vector>

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::sources {

namespace {

// Status of a command the shell found but could not execute.
constexpr int notExecutable = 126;
// Statuses above this are a command ended by a signal (128 + its number).
constexpr int interruptedAbove = 128;

// Beside the program (a build tree), then in libexec beside its bin
// directory (an installed program).
std::vector<std::string> converterPlaces(std::string directory) {
  if (!directory.ends_with('/')) directory += '/';
  std::string parent = directory.substr(0, directory.find_last_of('/', directory.size() - 2) + 1);
  return {directory + "htmstrip", parent + "libexec/mavrino/htmstrip"};
}

}  // namespace

std::string converterCommand(const Program& program) {
  if (auto command = environmentValue(program.env, "MAVRINO_HTMSTRIP");
      command && !trimBlanks(*command).empty())
    return *command;
  // The program's own directory is a host path, on a drive or not.
  if (!program.toolDirectory.empty()) {
    for (const std::string& place : converterPlaces(program.toolDirectory))
      if (isProgramFile(place)) return shellQuote(place);
  }
  return "htmstrip";
}

Conversion convertPage(Program& program, const std::string& page, const std::string& textName) {
  const HostFs& fs = program.fs;
  auto pageHost = fs.hostPath(page);
  auto textHost = fs.hostPath(textName);
  if (!pageHost || !textHost) return Conversion::NoText;
  // A page that is itself the text's file would be removed before it is read.
  if (*pageHost == *textHost) return Conversion::NoText;
  // unlink removes a symbolic link itself, so the converter never writes
  // through a link planted under the text's name.
  fs.removeFile(textName);
  textHost = fs.hostPath(textName);
  if (!textHost) return Conversion::NoText;
  std::string command =
      converterCommand(program) + "  " + shellQuote(*pageHost) + " " + shellQuote(*textHost);
  ShellResult result = runCommand(program, command, CommandScreen::LeftStanding);
  if (!result.started || result.status == notExecutable) return Conversion::NotStarted;
  // Stopped by a signal (Ctrl+C): whatever text it left is cut short.
  if (result.status > interruptedAbove) {
    fs.removeFile(textName);
    return Conversion::NoText;
  }
  return fs.fileExists(textName) ? Conversion::Converted : Conversion::NoText;
}

}  // namespace mavrino::sources
