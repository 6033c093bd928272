// The format choice: a cycle of four format prompts before a source is
// read, and the question that starts a file series.
#include <optional>
#include <string_view>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "sources/fileSeries.h"
#include "sources/htmlSource.h"
#include "sources/sourceSelection.h"
#include "sources/sourceSteps.h"

namespace mavrino::sources {

namespace {

int seriesKindOf(const Key& k) {
  if (k.letter() == 'r') return 1;
  if (k.letter() == 'e') return 2;
  if (k == key::Star) return 3;
  return 0;
}

// The kind of series, then the series itself; nothing when the user goes
// back to the format prompt.
std::optional<Phase> startSeries(Program& program) {
  ProgramState& s = program.state;
  showPrompt(program, "File series / use: - file root name: [R] - file extension: [E] - all: [*] ");
  Key k = program.console.readKey();
  program.console.setNormal();
  if (k == key::Escape) return std::nullopt;
  s.seriesKind = seriesKindOf(k);
  if (s.seriesKind == 0) {
    s.seriesFileNo = 0;
    return std::nullopt;
  }
  s.seriesFileNo = 1;
  s.pathParts.spec = s.sourceName;
  enterSeries(program);
  s.sourceName = s.pathParts.spec;
  if (s.seriesFileNo == 0) {
    s.sourceName.clear();
    return Phase::Browse;
  }
  // File 1 is checked like every other file of the series.
  return Phase::Check;
}

// Unless a switch chose the format, a page of mark-up starts the prompt at
// Html/ASCII; the next source without mark-up starts at the format that
// was in use before.
void guessHtml(Program& program) {
  ProgramState& s = program.state;
  std::optional<Format>& before = program.sources.beforeHtmlGuess;
  if (s.formatFromCommandLine || s.format == Format::None) return;
  // Only a guess: the head of a file of one huge line is enough for it.
  constexpr std::int64_t guessBytes = 1 << 20;
  if (hasMarkup(program, s.sourceName, guessBytes)) {
    if (s.format != Format::Html) before = s.format;
    selectFormat(s, Format::Html);
  } else if (before) {
    if (s.format == Format::Html) selectFormat(s, *before);
    before.reset();
  }
}

}  // namespace

Phase formatChoicePhase(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  if (s.seriesFileNo != 0) return readStep(program);
  guessHtml(program);
  for (;;) {
    Format format = s.format;
    // Nothing chose a format: a page of mark-up starts at Html/ASCII.
    if (format == Format::None) {
      selectFormat(s, hasMarkup(program, s.sourceName) ? Format::Html : Format::NewsMail);
      continue;
    }
    c.setNormal();
    clearBottomRow(program);
    c.write(formatPrompt(format));
    Key k = c.readKey();
    if (k == key::Enter) {
      if (format != Format::FileSeries) return readStep(program);
      if (auto next = startSeries(program)) return *next;
      continue;
    }
    selectFormat(s, nextFormat(format));
    if (k == key::Escape) return Phase::SourcePrompt;
  }
}

}  // namespace mavrino::sources
