// Drives the reading phases directly on one file, without a terminal:
//   firstPage FILE [mail]
// prints the time from the start of the read phase to the first page drawn
// and to the end of the reading pass (which may go on behind the page),
// the average time to load an item and draw its page (items spread over the
// whole file), and the peak memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/namespaces.h"
#include "reading/headlessProgram.h"
#include "reading/loadItem.h"
#include "reading/readSource.h"
#include "viewer/viewer.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: firstPage FILE [mail]\n");
    return 2;
  }
  HeadlessProgram headless;
  Program& program = headless.program;
  ProgramState& s = program.state;
  s.sourceName = headless.fs.fromUserInput(argv[1]);
  bool mail = argc > 2 && std::string(argv[2]) == "mail";
  s.format = mail ? Format::FuzzyMail : Format::NewsMail;

  Clock::time_point start = Clock::now();
  if (readPhase(program) != Phase::Load || loadPhase(program) != Phase::View) return 1;
  double firstPage = millisecondsSince(start);
  // A large source is still being read behind the first page.
  bool behind = program.growingPass != nullptr;
  while (program.growingPass && !program.growingPass->takeFound(program))
    program.growingPass->waitForMore(10);
  program.growingPass.reset();
  double wholePass = millisecondsSince(start);

  constexpr int loads = 200;
  start = Clock::now();
  for (int i = 0; i < loads; ++i) {
    s.itemNo = 1 + (s.itemCount - 1) * i / (loads - 1);
    loadItem(program);
    enterItem(program);
  }
  double perLoad = millisecondsSince(start) * 1000.0 / loads;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "items %lld  first page %.1f ms%s  whole pass %.1f ms  item load and page %.1f us  peak "
      "%.1f MB\n",
      static_cast<long long>(s.itemCount), firstPage, behind ? " (pass going on)" : "", wholePass,
      perLoad, static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
