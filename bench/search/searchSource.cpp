// Times searches through one file, without a terminal:
//   searchSource FILE ABSENT PRESENT [RUNS]
// reads the file as News/Mail, then searches forward from item 1 for a text
// that is nowhere (through every item) and for one in the last item, RUNS
// times each (5 by default), and prints the median times in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "core/textSearch.h"
#include "reading/headlessProgram.h"
#include "reading/readSource.h"
#include "viewer/search.h"
#include "viewer/viewer.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

using Clock = std::chrono::steady_clock;

// Median milliseconds of `runs` searches from item 1, row 1; the item
// where the last one ended.
double medianSearch(Program& program, const std::string& text, int runs, std::int64_t& item) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    program.state.itemNo = 1;
    loadPhase(program);
    Clock::time_point start = Clock::now();
    searchFor(program, SearchPattern(text), false);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    item = program.state.itemNo;
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: searchSource FILE ABSENT PRESENT [RUNS]\n");
    return 2;
  }
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  HeadlessProgram headless;
  Program& program = headless.program;
  program.state.sourceName = headless.fs.fromUserInput(argv[1]);
  program.state.format = Format::NewsMail;
  program.viewer.search.progressAfterSeconds = 1e9;  // no keys to poll here
  if (readPhase(program) != Phase::Load) return 1;
  std::int64_t absentItem = 0, presentItem = 0;
  const double absent = medianSearch(program, argv[2], runs, absentItem);
  const bool notFound = headless.screen.row(program.state.screenRows).starts_with(" Not found:");
  const double present = medianSearch(program, argv[3], runs, presentItem);
  std::printf("items %lld  absent %.1f ms (%s)  present %.1f ms (item %lld)\n",
              static_cast<long long>(program.state.itemCount), absent,
              notFound ? "not found" : "FOUND?", present, static_cast<long long>(presentItem));
  return notFound && presentItem == program.state.itemCount ? 0 : 1;
}
