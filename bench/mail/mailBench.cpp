// Benchmarks of the mail module, driven by bench/mail/run:
//   mailBench mbox NEWSFILE MBOXFILE   the news file's messages as an mbox
//   mailBench passes NEWSFILE MBOXFILE the News/Mail reading pass beside an
//                                      mbox pass over the same messages
//   mailBench show                     loading and showing a 10 MB MIME item
//                                      and one with a 100 MB attachment
// Times are medians of several runs, in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "mail/mboxPass.h"
#include "mail/showItem.h"
#include "reading/displayLines.h"
#include "reading/headlessProgram.h"
#include "reading/indexLine.h"
#include "reading/lineReader.h"
#include "reading/loadItem.h"
#include "reading/readSource.h"

using namespace mavrino;
using namespace mavrino::program;
using namespace mavrino::sources;

namespace {

using Clock = std::chrono::steady_clock;

// Times each call of run on its own, then sorts the times and takes the one at index size / 2: the
// fourth of 7, or the upper of the two middle ones for an even count. runs must be at least 1,
// since with no times there is no element to return.
template <typename Run>
double medianMs(int runs, Run run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    Clock::time_point start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Copies line by line with one flag, start, which is true at the top of the file and after each
// "." line. The postmark is written only when a further line follows, so the final "." adds no
// empty message at the end.
int makeMbox(const char* news, const char* mbox) {
  std::ifstream in(news, std::ios::binary);
  std::ofstream out(mbox, std::ios::binary);
  const std::string postmark = "From news@example.org Mon Sep 17 00:00:00 2001\n";
  bool start = true;
  for (std::string line; std::getline(in, line);) {
    if (start) out << postmark;
    start = line == ".";
    // The "." line itself becomes an empty line, which parts the message from the next postmark.
    out << (start ? "" : line) << '\n';
  }
  return out ? 0 : 1;
}

// The two passes take turns, so a machine busy with other work slows both alike.
int passes(const char* news, const char* mbox) {
  // Each source keeps its own program for all runs, so neither pass works on the state of the
  // other.
  HeadlessProgram newsRun;
  newsRun.program.state.sourceName = newsRun.fs.fromUserInput(news);
  newsRun.program.state.format = Format::NewsMail;
  HeadlessProgram mboxRun;
  mboxRun.program.state.sourceName = mboxRun.fs.fromUserInput(mbox);
  // The same format is set for both, so the file read is the only difference between the two
  // set-ups.
  mboxRun.program.state.format = Format::NewsMail;
  std::int64_t newsItems = 0, mboxItems = 0;
  std::vector<double> newsTimes, mboxTimes;
  for (int i = 0; i < 7; ++i) {
    // With a count of 1 medianMs is just a stopwatch for a single pass; the median over the seven
    // rounds is taken after the loop.
    newsTimes.push_back(medianMs(1, [&] {
      runReadingPass(newsRun.program);
      newsItems = newsRun.program.state.itemCount;
    }));
    mboxTimes.push_back(medianMs(1, [&] {
      runReadingPass(mboxRun.program);
      mboxItems = mboxRun.program.state.itemCount;
    }));
  }
  std::sort(newsTimes.begin(), newsTimes.end());
  std::sort(mboxTimes.begin(), mboxTimes.end());
  double newsMs = newsTimes[newsTimes.size() / 2], mboxMs = mboxTimes[mboxTimes.size() / 2];
  double newsMb = static_cast<double>(newsRun.program.sourceFile->size()) / 1e6;
  double mboxMb = static_cast<double>(mboxRun.program.sourceFile->size()) / 1e6;
  // MB per millisecond times 1000 is MB/s: 500 MB in 250 ms prints as 2000.
  std::printf("News/Mail pass: %lld items, %.0f MB in %.0f ms (%.0f MB/s)\n",
              static_cast<long long>(newsItems), newsMb, newsMs, newsMb / newsMs * 1e3);
  std::printf("mbox pass:      %lld items, %.0f MB in %.0f ms (%.0f MB/s)\n",
              static_cast<long long>(mboxItems), mboxMb, mboxMs, mboxMb / mboxMs * 1e3);
  // Above 1 the mbox pass handles more messages in the same time. With equal counts, 200 ms for
  // mbox against 100 ms for news gives 0.50.
  std::printf(
      "messages per second, mbox / News/Mail: %.2f (medians of 7 runs each)\n",
      (static_cast<double>(mboxItems) / mboxMs) / (static_cast<double>(newsItems) / newsMs));
  // Differing counts mean the two passes did not see the same messages, so the comparison fails
  // with exit code 1.
  return newsItems == mboxItems ? 0 : 1;
}

// The text part grows until the whole item, headers included, reaches textBytes, so it can
// overshoot by part of a line. The attachment is counted in decoded bytes.
std::string itemWithAttachment(std::size_t textBytes, std::size_t attachmentBytes) {
  std::string item =
      "From: Ann <ann@example.org>\nSubject: =?utf-8?q?The_pictures?=\n"
      "Date: Mon, 4 Mar 2024 10:00:00 +0100\nMIME-Version: 1.0\n"
      "Content-Type: multipart/mixed; boundary=\"=-=bench=-=\"\n\n"
      "--=-=bench=-=\nContent-Type: text/plain; charset=iso-8859-1\n"
      "Content-Transfer-Encoding: quoted-printable\n\n";
  std::string line = "Voil=E0 the text part of the message, with a few words on each line.\n";
  while (item.size() < textBytes) item += line;
  item +=
      "--=-=bench=-=\nContent-Type: image/jpeg; name=big.jpg\n"
      "Content-Disposition: attachment; filename=big.jpg\n"
      "Content-Transfer-Encoding: base64\n\n";
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::uint32_t r = 1;
  const std::size_t decoded = attachmentBytes;
  // A line of 76 base64 characters holds 57 bytes (76 / 4 * 3), so the size is rounded up to whole
  // lines: 100 bytes give two lines, 114 decoded. Whole lines also need no "=" padding.
  for (std::size_t done = 0; done < decoded; done += 57) {
    for (int k = 0; k < 76; ++k) {
      // Seeded with 1 on each call and wrapping at 32 bits, so equal sizes give equal items. The
      // upper bits are used because the low bits of such a generator repeat after a short cycle.
      r = r * 1103515245u + 12345u;
      item += alphabet[(r >> 16) & 63];
    }
    item += '\n';
  }
  item += "--=-=bench=-=--\n";
  return item;
}

// Loads the item from a file as the viewer does (loadItem: read, decode,
// cut into display lines with their parts).
double loadAndShow(const std::string& item, int runs, std::size_t& lines) {
  std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                     "/mavrino-mail-bench.eml";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the reading pass opens it.
  std::ofstream(path, std::ios::binary) << item;
  HeadlessProgram headless;
  Program& program = headless.program;
  program.state.sourceName = headless.fs.fromUserInput(path);
  program.state.format = Format::NewsMail;
  // Run once and outside the clock, so the result covers only the loading of the item.
  runReadingPass(program);
  double ms = medianMs(runs, [&] {
    program.state.itemNo = 1;
    loadItem(program);
    lines = program.textBuffer.size() - 1;
  });
  // Removed only after the last timed load, as the loads read from this file.
  std::remove(path.c_str());
  return ms;
}

int show() {
  std::size_t lines = 0;
  // 7 MiB takes 128773 lines of 77 characters, about 9.9 MB, which with the text makes an item of
  // some 10.4 MB.
  std::string item = itemWithAttachment(500u * 1000, 7u * 1024 * 1024);
  double ms = loadAndShow(item, 11, lines);
  std::printf(
      "MIME item of %.1f MB (7 MB attachment, text part): loaded and shown in %.1f ms, %zu lines\n",
      static_cast<double>(item.size()) / 1e6, ms, lines);
  item = itemWithAttachment(1000, 100u * 1024 * 1024);
  ms = loadAndShow(item, 3, lines);
  std::printf("MIME item of %.1f MB (100 MB attachment): loaded and shown in %.1f ms, %zu lines\n",
              static_cast<double>(item.size()) / 1e6, ms, lines);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "mbox" && argc == 4) return makeMbox(argv[2], argv[3]);
  if (what == "passes" && argc == 4) return passes(argv[2], argv[3]);
  if (what == "show") return show();
  std::fprintf(stderr, "usage: mailBench mbox|passes NEWSFILE MBOXFILE | mailBench show\n");
  return 2;
}
