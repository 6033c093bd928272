#include "output/openAttachment.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/htmlPart.h"
#include "mail/mailcap.h"
#include "mail/showItem.h"
#include "output/outputMessage.h"
#include "output/saveAttachment.h"
#include "platform/environment.h"
#include "program/bottomRow.h"

namespace mavrino::output {

namespace {

const mail::Attachment* attachmentOf(const Program& program, int part) {
  for (const mail::Attachment& a : program.reader.attachments)
    if (a.part == part) return &a;
  return nullptr;
}

std::vector<mail::MailcapEntry> userMailcap(const Program& program) {
  std::vector<mail::MailcapEntry> all;
  for (const std::string& file : mail::mailcapFiles(program.env, homeDirectory(program.env))) {
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<mail::MailcapEntry> entries = mail::parseMailcap(text.str());
    all.insert(all.end(), entries.begin(), entries.end());
  }
  return all;
}

// The attachment's own ending (".pdf"), letters and digits only, so that a
// viewer that goes by it can; the rest of the name is the program's.
std::string endingOf(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || fileName.size() - dot > 9) return {};
  std::string ending = fileName.substr(dot);
  bool plain = std::all_of(ending.begin() + 1, ending.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  return plain && ending.size() > 1 ? ending : std::string();
}

// The part in a new file of mode 0600 in the user's private directory;
// its host path, or nothing when it cannot be written.
std::optional<std::string> writePartFile(Program& program, int part, const std::string& fileName,
                                         const std::string& bytes) {
  for (int n = 0; n < 100; ++n) {
    auto dos = privateTemporary(program, "part" + std::to_string(part) + "-" +
                                             std::to_string(program.steadyMs() % 1000000 + n) +
                                             endingOf(fileName));
    if (!dos) return std::nullopt;
    if (program.fs.kind(*dos) != FileKind::Missing) continue;
    if (program.fs.replaceFile(*dos, bytes, WriteRules::temporaryFile()))
      return program.fs.hostPath(*dos);
  }
  return std::nullopt;
}

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(expandTabs(printableText(line)));
    at = end + 1;
  }
  return lines;
}

// Runs the viewer on the part's file; the output of a copiousoutput
// viewer comes back in `output`. False when it did not start.
bool runViewer(Program& program, const mail::MailcapEntry& entry, const std::string& type,
               const std::string& host, std::string& output) {
  const std::string command = mail::mailcapCommand(entry.command, type, host);
  if (entry.copiousOutput) return program.shell.runForOutput(command, output).started;
  return runCommand(program, command).started;
}

// The part's file is gone before its viewer's output is shown.
void openWithMailcap(Program& program, const mail::MailcapEntry& entry, const std::string& type,
                     const mail::Attachment* attachment, int part, const std::string& bytes) {
  auto host = writePartFile(program, part, attachment ? attachment->fileName : "", bytes);
  if (!host) {
    reportFailure(program, "The part cannot be written to a private temporary file");
    return;
  }
  std::string output;
  const bool started = runViewer(program, entry, type, *host, output);
  // A private file that cannot be removed is left in the private directory.
  if (auto dos = program.fs.toDos(*host)) static_cast<void>(program.fs.removeFile(*dos));
  if (!started) {
    reportFailure(program, "The viewer did not start: " + entry.command);
  } else if (entry.copiousOutput) {
    showTextPage(program, type, linesOf(output));
  }
}

}  // namespace

void openAttachment(Program& program, int part) {
  const mail::Attachment* attachment = attachmentOf(program, part);
  const std::string type = attachment ? attachment->mimeType : "application/octet-stream";
  auto bytes = attachmentBytes(program, part);
  if (!bytes) {
    reportFailure(program, "The attachment cannot be read from the source");
  } else {
    std::vector<mail::MailcapEntry> entries = userMailcap(program);
    const mail::MailcapEntry* entry =
        mail::findMailcapEntry(entries, type, [&](const mail::MailcapEntry& e) {
          std::string ignored;
          return program.shell
                     .runForOutput(mail::mailcapCommand(e.test, type, "/dev/null"), ignored)
                     .status == 0;
        });
    if (entry != nullptr) {
      openWithMailcap(program, *entry, type, attachment, part, *bytes);
    } else if (type == "text/html") {
      mail::HtmlText text = mail::htmlPartText(*bytes, "");
      showTextPage(program, type, linesOf(text.text));
    } else {
      showMessage(program, "No mailcap entry for " + printableText(type) + "  [any key]", true);
    }
  }
  program.console.setNormal();
  drawStatusLine(program);
}

void showTextPage(Program& program, const std::string& title,
                  const std::vector<std::string>& lines) {
  Console& c = program.console;
  const int rows = program.state.screenRows - 1;
  const auto count = static_cast<std::int64_t>(lines.size());
  const std::int64_t last = std::max<std::int64_t>(count - rows, 0);
  std::int64_t top = 0;
  for (;;) {
    c.setNormal();
    c.clearScreen();
    for (int r = 0; r < rows && top + r < count; ++r) {
      c.moveTo(r + 1, 1);
      c.write(cutToWidth(lines[static_cast<std::size_t>(top + r)], Screen::columns));
    }
    showPrompt(program, fitTail(printableText(title), 40) + "  [Up/Down/PgUp/PgDn]  [ESC] back ");
    c.setNormal();
    Key k = c.readKey();
    if (k == key::Escape) break;
    if (k == key::Down) top = std::min(top + 1, last);
    if (k == key::Up) top = std::max<std::int64_t>(top - 1, 0);
    if (k == key::PgDn || k == key::Space) top = std::min(top + rows, last);
    if (k == key::PgUp) top = std::max<std::int64_t>(top - rows, 0);
    if (k == key::Home) top = 0;
    if (k == key::End) top = last;
  }
  c.clearScreen();
}

}  // namespace mavrino::output
