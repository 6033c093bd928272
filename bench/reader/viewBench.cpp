// The index's views on one large file, without a terminal:
//   viewBench FILE
// reads the file (the whole reading pass), then builds the thread view
// and the date sort, and prints for each its time, items a second, the
// bytes a view keeps per item and the peak memory while it was built.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/namespaces.h"
#include "reading/headlessProgram.h"
#include "reading/readSource.h"
#include "viewer/indexViews.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory now, in MB.
double residentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Processor time used so far on all threads, in seconds.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The bytes the view keeps, per item of the source.
double keptPerItem(const Program& program) {
  const IndexView& v = program.viewer.indexView;
  const double bytes = static_cast<double>(v.items.capacity() * sizeof(std::int64_t) +
                                           v.rows.capacity() * sizeof(std::int64_t) +
                                           v.shapes.capacity() * sizeof(std::uint32_t));
  return bytes / static_cast<double>(std::max<std::int64_t>(program.state.itemCount, 1));
}

// A hash of the view's rows (items and tree shapes), to compare builds.
unsigned long long rowsHash(const Program& program) {
  const IndexView& v = program.viewer.indexView;
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](std::uint64_t x) { h = (h ^ x) * 0x100000001b3ull; };
  for (std::int64_t item : v.items) mix(static_cast<std::uint64_t>(item));
  for (std::uint32_t shape : v.shapes) mix(shape);
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewBench FILE\n");
    return 2;
  }
  HeadlessProgram headless;
  Program& program = headless.program;
  ProgramState& s = program.state;
  s.sourceName = headless.fs.fromUserInput(argv[1]);
  s.format = Format::NewsMail;
  Clock::time_point start = Clock::now();
  if (!runReadingPass(program)) return 1;
  const double pass = millisecondsSince(start);
  std::printf("items %lld  reading pass %.0f ms  memory after it %.0f MB (peak %.0f MB)\n",
              static_cast<long long>(s.itemCount), pass, residentMb(), peakMb());
  struct View {
    const char* name;
    ViewOrder order;
  };
  for (const View& view : {View{"threads", ViewOrder::Threads}, View{"by date", ViewOrder::Date}}) {
    program.viewer.indexView = {};
    const double before = residentMb(), cpuBefore = cpuSeconds();
    start = Clock::now();
    if (!buildView(program, view.order, false, "")) return 1;
    const double ms = millisecondsSince(start);
    std::printf(
        "%-8s %8.0f ms (cpu %.1f s)  %6.2f M items/s  kept %.1f bytes/item (%.0f MB)  peak so far "
        "%.0f MB  rows %016llx\n",
        view.name, ms, cpuSeconds() - cpuBefore, static_cast<double>(s.itemCount) / ms / 1000.0,
        keptPerItem(program), residentMb() - before, peakMb(), rowsHash(program));
  }
  return 0;
}
