// Times the browser on a large directory: building, sorting and drawing the
// listing up to the first key wait, a return to the last entry, a scroll,
// and the silent collection of a file series.
//   listingBench [benchmark options] DIRECTORY
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <string>

#include "browser/browseDirectory.h"
#include "core/Console.h"
#include "core/ScriptedKeys.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "program/Program.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

std::string benchDirectory;  // DOS form, ending in "\"

struct BenchProgram {
  BenchProgram()
      : console(screen, keys),
        fs({{'C', "/"}}, "/"),
        printer(fs, shell, {}),
        program(console, fs, shell, printer, {}) {}
  Screen screen{25};
  ScriptedKeys keys;
  Console console;
  HostFs fs;
  Shell shell;
  Printer printer;
  Program program;

  // Runs the browser until it waits for a key it was not given.
  void browse(const std::string& sortKey, std::int64_t lastPick = 0) {
    program.browser.browserSortKey = sortKey;
    program.state.browserLastPick = lastPick;
    program.state.pathParts.spec = benchDirectory;
    try {
      browseDirectory(program);
    } catch (const ScriptEnd&) {
    }
  }
};

void listing(benchmark::State& st, const char* sortKey) {
  BenchProgram b;
  for (auto _ : st) b.browse(sortKey);
  st.counters["entries"] = static_cast<double>(b.program.fs.listDirectory(benchDirectory)->size());
}

void returnToLastEntry(benchmark::State& st) {
  BenchProgram b;
  for (auto _ : st) b.browse("r", 1'000'000);
}

// PgDn through the whole listing: every press scrolls by one column and
// redraws the listing rows, the dearest cursor key. The time of one press is
// that of a browse with the presses less that of one without, shared out.
void scrollingKey(benchmark::State& st) {
  using Clock = std::chrono::steady_clock;
  BenchProgram b;
  const auto presses = b.program.fs.listDirectory(benchDirectory)->size() / 20;
  for (auto _ : st) {
    auto t0 = Clock::now();
    b.browse("r");
    auto t1 = Clock::now();
    for (std::size_t i = 0; i < presses; ++i) b.keys.add({key::PgDn.bytes()});
    b.browse("r");
    auto t2 = Clock::now();
    std::chrono::duration<double> keyTime = (t2 - t1) - (t1 - t0);
    st.SetIterationTime(keyTime.count() / static_cast<double>(presses));
  }
}

void collectSeries(benchmark::State& st) {
  BenchProgram b;
  ProgramState& s = b.program.state;
  for (auto _ : st) {
    s.seriesKind = 3;
    s.pathParts.spec = benchDirectory + "*.*";
    browseDirectory(b.program, BrowseMode::Collect);
  }
  st.counters["files"] = static_cast<double>(s.seriesFileCount);
}

}  // namespace

BENCHMARK_CAPTURE(listing, sortedByName, "r")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing, sortedByDate, "d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing, unsorted, "")->Unit(benchmark::kMillisecond);
BENCHMARK(returnToLastEntry)->Unit(benchmark::kMillisecond);
// Few iterations: each one browses twice, but the time counted is small.
BENCHMARK(scrollingKey)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(collectSeries)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2 || argv[1][0] != '/') {
    std::cerr << "usage: listingBench [benchmark options] /ABSOLUTE/DIRECTORY\n";
    return 2;
  }
  HostFs fs({{'C', "/"}}, "/");
  benchDirectory = *fs.toDos(argv[1]);
  if (benchDirectory.back() != '\\') benchDirectory += '\\';
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
