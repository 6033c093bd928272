// `mavrino --index [/m] FILE`: the reading pass without a screen, the index
// lines on standard output. Handy in scripts and as the pass's benchmark.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "core/text.h"
#include "platform/memory.h"
#include "platform/workerPool.h"
#include "program/passGrowth.h"
#include "program/startUp.h"
#include "reading/headlessProgram.h"
#include "reading/indexLine.h"
#include "reading/indexTails.h"
#include "reading/openSource.h"
#include "reading/parallelPass.h"
#include "reading/readSource.h"

namespace mavrino::reading {

namespace {

struct IndexRequest {
  std::string file;
  bool poorFormat = false;
  std::string error;
};

bool isSwitch(const std::string& a) {
  return a.size() == 2 && (a[0] == '/' || a[0] == '-');
}

IndexRequest parseRequest(const std::vector<std::string>& args) {
  IndexRequest r;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (isSwitch(a) && (a[1] == 'm' || a[1] == 'M')) {
      r.poorFormat = true;
    } else if (isSwitch(a) && (a[1] == 'n' || a[1] == 'N')) {
      r.poorFormat = false;
    } else if (r.file.empty() && !a.empty() && a[0] != '-') {
      r.file = a;
    } else {
      r.error = "unexpected argument \"" + a + "\"";
    }
  }
  if (r.error.empty() && r.file.empty()) r.error = "no file named";
  return r;
}

std::string unreadableReason(const HostFs& fs, const std::string& dosName) {
  switch (fs.kind(dosName)) {
    case FileKind::Missing: return "no such file";
    case FileKind::Directory: return "is a directory";
    case FileKind::Other: return "not a regular file";
    case FileKind::Regular: break;
  }
  return "cannot be read";
}

// A message on standard error, each of its lines filtered as the screen would.
void tell(const std::string& message) {
  std::size_t start = 0;
  std::string out = "mavrino: ";
  for (;;) {
    std::size_t end = message.find('\n', start);
    out += printableText(message.substr(start, end - start)) + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::fputs(out.c_str(), stderr);
}

int fail(const std::string& message) {
  tell(message);
  return 1;
}

// The lines are made from the source (the pass keeps only where they
// stand): runs of items are made on all cores and printed in order.
bool printIndex(const Program& program) {
  const auto count = static_cast<std::int64_t>(program.itemFields.size()) - 1;
  constexpr std::int64_t runItems = 16384;
  const int threads = count <= runItems ? 1 : workerThreads();
  std::vector<std::string> outs(static_cast<std::size_t>(threads));
  // The calling thread makes lines too: the pool has one thread fewer.
  WorkerPool pool(threads - 1);
  for (std::int64_t first = 1; first <= count; first += runItems * threads) {
    pool.run(threads, [&](int t) {
      const std::int64_t from = first + runItems * t;
      const std::int64_t to = std::min(from + runItems - 1, count);
      std::string& out = outs[static_cast<std::size_t>(t)];
      out.clear();
      if (from <= to) printedIndexLines(program, from, to, out, std::size_t{256} << 10);
    });
    for (const std::string& out : outs)
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return false;
  }
  return std::fflush(stdout) == 0;
}

// A large file of period-line mail or news, or an mbox file, is read once:
// the pass makes the index lines while it holds the bytes. Other sources
// take the pass, then the lines from the source; so does a machine of one
// core, where packing the lines costs more than reading the file again.
bool forOnePass(const Program& program) {
  const InputFile* file = program.sourceFile.get();
  return file != nullptr && program.state.format == Format::NewsMail && file->complete() &&
         file->parts().empty() && file->size() >= ParallelOptions{}.smallestSource &&
         passThreads() >= 2;
}

}  // namespace

int runIndexCommand(const std::vector<std::string>& args) {
  IndexRequest request = parseRequest(args);
  if (!request.error.empty()) return fail(request.error + "\nusage: mavrino --index [/m] FILE");
  HeadlessProgram headless;
  Program& program = headless.program;
  HostFs& fs = headless.fs;
  ProgramState& s = program.state;
  s.sourceName = fs.fromUserInput(request.file);
  s.format = request.poorFormat ? Format::FuzzyMail : Format::NewsMail;
  if (std::string message = chooseCharset(program); !message.empty()) tell(message);
  stopGrowingPass(program);
  openSource(program);
  OnePassEnd end = OnePassEnd::LinesApart;
  if (forOnePass(program)) {
    InputFile& file = *program.sourceFile;
    end = printIndexInOnePass(file, {s.format, program.reader.fallback, &file.parts()}, {}, stdout);
    program.sources.openNote =
        file.currentSize() < file.size() ? std::string(fileChangedMessage) : file.readProblem();
  }
  switch (end) {
    case OnePassEnd::Printed: break;
    case OnePassEnd::ReadError:
      return fail(request.file + ": " + unreadableReason(fs, s.sourceName));
    case OnePassEnd::WriteFailed: return fail("cannot write the index to standard output");
    case OnePassEnd::LinesApart:
      if (!runOpenedPass(program))
        return fail(request.file + ": " + unreadableReason(fs, s.sourceName));
      if (!printIndex(program)) return fail("cannot write the index to standard output");
      break;
  }
  // The lines of a source read in part are printed, and then why.
  if (!program.sources.openNote.empty())
    return fail(request.file + ": " + program.sources.openNote);
  return 0;
}

}  // namespace mavrino::reading
