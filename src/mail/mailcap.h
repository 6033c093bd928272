// The mailcap files of RFC 1524, as run-mailcap reads them: which program
// shows a MIME type, and the command line that runs it on a file.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "platform/environmentVariables.h"

namespace mavrino::mail {

struct MailcapEntry {
  std::string type;     // "application/pdf", "image/*"
  std::string command;  // the view command as written
  bool copiousOutput = false;
  bool needsTerminal = false;
  std::string test;  // a command that must succeed for the entry to count
};

// The entries of a file's text in order: "#" comments and blank lines
// skipped, a line ending in a backslash going on with the next.
std::vector<MailcapEntry> parseMailcap(std::string_view text);

// The files to read in order: those $MAILCAPS names (a colon list) when
// it is set, else ~/.mailcap and /etc/mailcap.
std::vector<std::string> mailcapFiles(const platform::Env& env, const std::string& home);

// The first entry for the type whose test, if it has one, `passes`. The
// type's case is ignored, and "image/*" or "image" takes every image type.
const MailcapEntry* findMailcapEntry(const std::vector<MailcapEntry>& entries,
                                     std::string_view mimeType,
                                     const std::function<bool(const MailcapEntry&)>& passes);

// The command line of a view or test command. %s becomes the file and %t
// the type, each quoted for the shell; quotes the entry put around them
// are dropped first, so the name is never left unquoted. %{name}, %n and
// %F become empty, %% one percent sign. A command without %s reads the
// file on its input.
std::string mailcapCommand(std::string_view command, std::string_view mimeType,
                           const std::string& file);

}  // namespace mavrino::mail
