#include "sources/htmlConverter.h"

#include <vector>

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::sources {

namespace {

// Status of a command the shell found but could not execute.
constexpr int notExecutable = 126;
// The last component of a DOS name.
std::string baseName(const std::string& name) {
  std::size_t cut = name.find_last_of("\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The places to look for the converter: beside the program (in a build
// tree), then in libexec beside its bin directory (when installed).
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

Conversion convertPage(Program& program, const std::string& page, TextPlace& place,
                       std::string& messages) {
  const HostFs& fs = program.fs;
  auto pageHost = fs.hostPath(page);
  auto textHost = fs.hostPath(place.name);
  if (!pageHost || !textHost) return Conversion::NoText;
  // A page that is itself the text's file would be replaced before it is read.
  if (*pageHost == *textHost) return Conversion::NoText;
  FileWrite text = fs.replaceWith(place.name, WriteRules::temporaryFile());
  if (!text.status()) {
    auto own = privateTemporary(program, baseName(place.name));
    if (!own) return Conversion::NoText;
    place.notBeside = whyNotThere(baseName(place.name) + " there", text.status().error);
    place.name = *own;
    text = fs.replaceWith(place.name, WriteRules::temporaryFile());
    if (!text.status()) return Conversion::NoText;
  }
  std::string command = converterCommand(program) + "  " + shellQuote(*pageHost) + " " +
                        shellQuote(text.writtenPath());
  ShellResult result = program.shell.runCapturing(command, messages);
  if (!result.started || result.status == notExecutable) return Conversion::NotStarted;
  // Stopped by a signal (Ctrl+C) or failed: whatever text it left is cut short.
  // A converter that wrote nothing made no text.
  if (result.status != 0 || text.writtenSize() == 0) return Conversion::NoText;
  return text.commit() && fs.fileExists(place.name) ? Conversion::Converted : Conversion::NoText;
}

}  // namespace mavrino::sources
