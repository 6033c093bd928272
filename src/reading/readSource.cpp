#include "reading/readSource.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/namespaces.h"
#include "core/text.h"
#include "platform/memory.h"
#include "program/bottomRow.h"
#include "program/passGrowth.h"
#include "program/passProgress.h"
#include "reading/bufferSizing.h"
#include "reading/loadItem.h"
#include "reading/openSource.h"
#include "reading/passRun.h"
#include "reading/sourcePass.h"

namespace mavrino::reading {

namespace {

// Once the pass takes long, how far it has come stands before column 59
// and the name gives way to it.
void showReadingLine(Program& program, std::string_view progress = {}) {
  ProgramState& s = program.state;
  Console& c = program.console;
  if (progress.empty()) {
    showPrompt(program, "Reading: " + s.sourceName);
  } else {
    const auto room = 59 - 11 - progress.size();
    showPrompt(program, "Reading: " + fitTail(s.sourceName, room));
    writeAtColumn(program, static_cast<int>(59 - progress.size()), progress);
  }
  c.moveToColumn(59);
  bool mail = isMailFormat(s.format);
  c.write(mail ? " [F6]:Index   ...wait" : " ... please wait...");
  c.setNormal();
  c.present();
}

// The tables of no item yet: the pass fills them.
void clearTables(Program& program) {
  program.itemOffsets.assign({0});
  program.itemFields.assign(1, ItemFields::none());
  program.indexLineCache.clear();
  program.reader.encodedItems.clear();
  program.reader.mimeItems.clear();
  program.state.itemNo = 1;
  program.state.itemCount = 0;
}

// Smaller sources are read before anything is shown, as are sources when
// memory is short: the buffer sizing needs the whole pass there.
constexpr std::int64_t behindBytes = std::int64_t{8} << 20;
constexpr std::int64_t behindMemory = std::int64_t{1} << 30;
// Escape is looked for once the pass has run this long: a key typed ahead
// of a short pass is left for the screen it was meant for.
constexpr std::int64_t escapeAfterMs = 100;

PassWait waitFor(Program& program) {
  const ProgramState& s = program.state;
  if (!isMailFormat(s.format)) return PassWait::Whole;
  // A stream still being made (decompressed) has no size to judge by yet.
  InputFile& file = *program.sourceFile;
  if (file.complete() && file.size() < behindBytes) return PassWait::Whole;
  return freeMemoryBytes(program.env) >= behindMemory ? PassWait::FirstItem : PassWait::Whole;
}

// The pass over the source just opened, waited for as `wait` says: true
// with the pass's items in the program, and `program.growingPass` set when
// it goes on behind item 1. Escape stops the pass where it has got to (and
// a stream being made, such as a decompression bomb's one huge item).
bool runPass(Program& program, PassWait wait) {
  ProgramState& s = program.state;
  clearTables(program);
  if (!program.sourceFile) {
    program.itemOffsets.assign({0, 1});
    return false;
  }
  InputFile& file = *program.sourceFile;
  auto pass = std::make_unique<SourcePass>(
      file, PassRules{s.format, program.reader.fallback, &file.parts()}, wait);
  // A stream still being made shows how far into its own file it has come.
  const bool growing = !file.complete();
  const std::int64_t total = growing ? program.fs.fileSize(s.sourceName).value_or(0) : file.size();
  PassProgress progress(program, total,
                        [&](std::string_view text) { showReadingLine(program, text); });
  KeyWatch keys(program);
  const std::int64_t start = program.steadyMs();
  while (!pass->takeFound(program)) {
    if (wait == PassWait::FirstItem && s.itemCount >= 1) {
      program.growingPass = std::move(pass);
      return true;
    }
    if ((growing || program.steadyMs() - start >= escapeAfterMs) && keys.escaped()) {
      // A stream being made ends where it has got to, and the pass reads
      // what there is; a file's pass stops where it is.
      if (growing) {
        file.stop();
      } else {
        pass->askToStop();
      }
    }
    progress.at(growing ? file.sourceRead() : pass->bytesRead());
    pass->waitForMore(50);
  }
  progress.at(growing ? file.sourceRead() : pass->bytesRead());
  std::string& note = program.sources.openNote;
  note = pass->changed() ? std::string(fileChangedMessage) : file.readProblem();
  if (note.empty() && pass->stopped()) note = passStoppedMessage;
  // A read that failed part-way leaves a cut index, not the source's.
  return !pass->failed();
}

}  // namespace

bool runReadingPass(Program& program) {
  stopGrowingPass(program);
  openSource(program);
  return runOpenedPass(program);
}

bool runOpenedPass(Program& program) {
  program.viewer.indexView = {};
  return runPass(program, PassWait::Whole);
}

bool readSource(Program& program) {
  ProgramState& s = program.state;
  showReadingLine(program);
  if (s.format == Format::FuzzyMail) s.showFullHeader = true;
  stopGrowingPass(program);
  program.viewer.indexView = {};
  openSource(program);
  if (!runPass(program, program.sourceFile ? waitFor(program) : PassWait::Whole)) return false;
  s.itemNo = 1;
  sizeBuffers(program);
  // Item 1 of a one-item source is the whole file: as long as the pass.
  PassProgress progress(program, program.sourceFile->size(),
                        [&](std::string_view text) { showReadingLine(program, text); });
  struct Watching {
    ReaderState& reader;
    ~Watching() { reader.onRead = nullptr; }
  } watching{program.reader};
  program.reader.onRead = [&](std::int64_t at) { progress.at(at); };
  loadItem(program);
  if (!program.sources.openNote.empty())
    showMessage(program, program.sources.openNote + "  [any key]", true);
  return true;
}

Phase readPhase(Program& program) {
  if (readSource(program)) return Phase::Load;
  showMessage(program, "Cannot read " + program.state.sourceName + " - [any key] ", true);
  return Phase::SourcePrompt;
}

}  // namespace mavrino::reading
