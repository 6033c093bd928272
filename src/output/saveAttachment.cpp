#include "output/saveAttachment.h"

#include <algorithm>
#include <string>

#include "core/namespaces.h"
#include "mail/showItem.h"
#include "output/outputMessage.h"
#include "output/targetDialog.h"
#include "program/bottomRow.h"
#include "reading/loadItem.h"

namespace mavrino::output {

namespace {

std::string proposedName(const Program& program, int part) {
  const auto& list = program.reader.attachments;
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const mail::Attachment& a) { return a.part == part; });
  std::string name = found != list.end() ? mail::saveName(found->fileName) : std::string();
  // Without a usable name, part 3 is proposed as "PART3.BIN".
  if (name.empty()) name = "PART" + std::to_string(part) + ".BIN";
  // Where F4 would append, else beside the source.
  std::string directory = program.state.pathParts.driveDir;
  if (directory.empty()) {
    const std::string& source = program.state.sourceName;
    // Cuts after the last '\\' or ':', so "C:\\MAIL\\IN.TXT" gives "C:\\MAIL\\" and "C:IN.TXT"
    // gives "C:". A source name with neither leaves the directory empty.
    std::size_t cut = source.find_last_of("\\:");
    if (cut != std::string::npos) directory = source.substr(0, cut + 1);
  }
  return directory + name;
}

std::optional<std::string> itemBytes(Program& program) {
  if (!program.sourceFile) return std::nullopt;
  auto [begin, end] = itemRange(program);
  std::string bytes(static_cast<std::size_t>(end - begin), '\0');
  // Reads until the whole range is there, as one call may return less; a range that ends early
  // gives nothing instead of bytes padded with NUL.
  for (std::int64_t at = 0; at < end - begin;) {
    std::int64_t got = program.sourceFile->readAt(begin + at, bytes.data() + at, end - begin - at);
    if (got <= 0) return std::nullopt;
    at += got;
  }
  return bytes;
}

// Never writes onto a link, a directory or a device; an existing file only
// after the question.
bool mayWriteTo(Program& program, const std::string& target) {
  if (program.fs.isSymbolicLink(target)) {
    reportFailure(program, target + " is a symbolic link: nothing was written");
    return false;
  }
  FileKind kind = program.fs.kind(target);
  // A missing target needs no question; anything else that is not a regular file is refused
  // without one.
  if (kind == FileKind::Missing) return true;
  if (kind != FileKind::Regular) {
    reportFailure(program, target + " is not a plain file: nothing was written");
    return false;
  }
  program.console.beep();
  Key k = askKey(program, "Overwrite ? [y] ");
  program.console.setNormal();
  return k.letter() == 'y';
}

}  // namespace

int attachmentPartAt(const Program& program, std::int64_t n) {
  const ReaderState& r = program.reader;
  // `lineParts` is indexed by the line number itself and may be shorter than the item, so both
  // limits are checked before the access.
  if (!r.mailDecoded || n < 1 || n > program.state.itemLineCount ||
      n >= static_cast<std::int64_t>(r.lineParts.size()))
    return 0;
  const ReaderState::LinePart& line = r.lineParts[static_cast<std::size_t>(n)];
  return line.kind == mail::LineKind::Attachment ? line.part : 0;
}

std::optional<std::string> attachmentBytes(Program& program, int part) {
  auto item = itemBytes(program);
  return item ? mail::partBytes(mailBytes(program, *item), part) : std::nullopt;
}

void saveAttachment(Program& program, int part) {
  std::string target = proposedName(program, part);
  if (chooseSaveTarget(program, target) && mayWriteTo(program, target)) {
    auto bytes = attachmentBytes(program, part);
    if (!bytes) {
      reportFailure(program, "The attachment cannot be read from the source");
    } else if (WriteResult written = program.fs.replaceFile(target, *bytes, WriteRules::userFile());
               !written) {
      reportFailure(program, "", target, " not written: " + written.error);
    } else {
      showMessage(program, "Saved " + mail::sizeText(static_cast<std::int64_t>(bytes->size())) +
                               " to " + target + "  [any key]");
    }
  }
  program.console.setNormal();
  drawStatusLine(program);
}

}  // namespace mavrino::output
