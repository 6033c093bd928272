#include "reading/readSource.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/mboxPass.h"
#include "platform/memory.h"
#include "program/bottomRow.h"
#include "program/passGrowth.h"
#include "program/passProgress.h"
#include "reading/backgroundPass.h"
#include "reading/bufferSizing.h"
#include "reading/displayLines.h"
#include "reading/lineReader.h"
#include "reading/loadItem.h"
#include "reading/openSource.h"
#include "reading/parallelPass.h"
#include "reading/passRun.h"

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

// A pass of the source before reads a file about to be closed.
void endGrowingPass(Program& program) {
  if (program.growingPass) program.growingPass->stop();
  program.growingPass.reset();
}

// The pass's tables become the program's.
void handOver(Program& program, PassRun& run) {
  ProgramState& s = program.state;
  ReaderState& r = program.reader;
  s.itemCount = run.finish();
  s.itemNo = 1;
  PassTables& t = run.tables;
  program.itemOffsets = std::move(t.itemOffsets);
  program.itemFields = std::move(t.itemFields);
  program.indexLineCache.clear();
  r.encodedItems = std::move(t.encodedItems);
  r.mimeItems = std::move(t.mimeItems);
  r.mboxSource = run.mboxSource();
  r.mboxLeadText = t.leadText;
  r.linesInItem = t.linesInItem;
  r.maxItemLines = t.maxItemLines;
  r.totalLines = t.totalLines;
  r.longestLine = t.longestLine;
}

// The pass over the source just opened, on this thread and its workers.
bool passOverSource(Program& program) {
  ProgramState& s = program.state;
  s.itemNo = 1;
  if (!program.sourceFile) {
    program.itemOffsets.assign({0, 1});
    program.itemFields.assign(1, ItemFields::none());
    program.indexLineCache.clear();
    return false;
  }
  InputFile& file = *program.sourceFile;
  PassRules rules{s.format, program.reader.fallback, &file.parts()};
  PassRun run(rules, file.size());
  PassProgress progress(program, file.size(),
                        [&](std::string_view text) { showReadingLine(program, text); });
  ParallelOptions options;
  bool failed = false;
  if (file.size() >= options.smallestSource && workerThreads() > 1) {
    failed = runParallelPass(file, rules, run, options,
                             [&](std::int64_t at) { progress.at(at); }) == PassEnd::ReadError;
  } else {
    // The parallel pass looks at the head itself.
    if (opensAsMbox(file, rules)) run.setMbox();
    // A block no larger than the file: a small file starts at once, with
    // no pages of a full block to clear. No line is longer than the file,
    // so none is cut shorter than the full block would cut it.
    const auto block = static_cast<std::size_t>(std::clamp<std::int64_t>(
        file.size() + 2, 4096, static_cast<std::int64_t>(LineReader::defaultBlock)));
    LineReader reader(file, 0, block, LineReader::defaultBlock);
    reader.watch([&](std::int64_t at) { progress.at(at); });
    SourceLine line;
    while (reader.next(line)) run.feed(line);
    failed = reader.failed();
  }
  handOver(program, run);
  program.sources.openNote = file.readProblem();
  if (file.currentSize() < file.size()) program.sources.openNote = fileChangedMessage;
  // A read that failed part-way leaves a cut index, not the source's.
  return !failed;
}

}  // namespace

bool runReadingPass(Program& program) {
  endGrowingPass(program);
  program.viewer.indexView = {};
  openSource(program);
  return passOverSource(program);
}

namespace {

// A pass still going on after this long goes on behind the first page.
constexpr std::int64_t foregroundMs = 150;
// Smaller sources are read before anything is shown, as are sources when
// memory is short: the buffer sizing needs the whole pass there.
constexpr std::int64_t backgroundBytes = std::int64_t{8} << 20;
constexpr std::int64_t backgroundMemory = std::int64_t{1} << 30;

bool mayReadBehind(Program& program) {
  const ProgramState& s = program.state;
  if (!isMailFormat(s.format)) return false;
  if (!program.sourceFile) return false;
  // A stream still being made (decompressed) has no size to judge by yet.
  if (program.sourceFile->complete() && program.sourceFile->size() < backgroundBytes) return false;
  return freeMemoryBytes(program.env) >= backgroundMemory && workerThreads() > 1;
}

// The pass on its own thread: true with the pass's tables in the program,
// and `program.growingPass` set when it goes on behind item 1.
bool readBehind(Program& program) {
  ProgramState& s = program.state;
  program.itemOffsets.assign({0});
  program.itemFields.assign(1, ItemFields::none());
  program.indexLineCache.clear();
  program.reader.encodedItems.clear();
  program.reader.mimeItems.clear();
  s.itemNo = 1;
  s.itemCount = 0;
  if (!program.sourceFile) {
    program.itemOffsets.assign({0, 1});
    return false;
  }
  auto pass = std::make_unique<BackgroundPass>(
      *program.sourceFile,
      PassRules{s.format, program.reader.fallback, &program.sourceFile->parts()});
  // A stream still being made shows how far into its own file it has come.
  InputFile& file = *program.sourceFile;
  const bool growing = !file.complete();
  const std::int64_t total = growing ? program.fs.fileSize(s.sourceName).value_or(0) : file.size();
  PassProgress progress(program, total,
                        [&](std::string_view text) { showReadingLine(program, text); });
  KeyWatch keys(program);
  const std::int64_t start = program.steadyMs();
  // Item 1 must be complete before it can be shown; Escape ends a stream
  // being made (a decompression bomb's one huge item) where it has got to.
  while (!pass->takeFound(program)) {
    std::int64_t waited = program.steadyMs() - start;
    if (waited >= foregroundMs && s.itemCount >= 1) {
      program.growingPass = std::move(pass);
      return true;
    }
    if (growing && keys.escaped()) file.stop();
    progress.at(growing ? file.sourceRead() : pass->bytesRead());
    pass->waitForMore(static_cast<int>(std::clamp<std::int64_t>(foregroundMs - waited, 20, 100)));
  }
  program.sources.openNote = pass->changed() ? std::string(fileChangedMessage) : file.readProblem();
  return !pass->failed();
}

}  // namespace

bool readSource(Program& program) {
  ProgramState& s = program.state;
  showReadingLine(program);
  if (s.format == Format::FuzzyMail) s.showFullHeader = true;
  endGrowingPass(program);
  program.viewer.indexView = {};
  openSource(program);
  if (!(mayReadBehind(program) ? readBehind(program) : passOverSource(program))) return false;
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
