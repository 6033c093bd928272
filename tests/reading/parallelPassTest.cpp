// The reading pass on many threads against the one-thread pass: the same
// items, counts and index lines for every format, whatever the piece size.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/namespaces.h"
#include "platform/quietThread.h"
#include "reading/parallelPass.h"
#include "reading/passRun.h"
#include "reading/sourcePass.h"
#include "support/TestProgram.h"

namespace {

using namespace mavrino::layers;

// The source's bytes; reads at or after `end` give nothing, as when the
// file is cut short while it is read.
class BytesFile : public InputFile {
 public:
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)), end_(bytes_.size()) {}
  void cutAt(std::size_t end) { end_ = end; }
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    auto at = static_cast<std::size_t>(position);
    if (at >= end_) return 0;
    std::size_t count = std::min(static_cast<std::size_t>(n), end_ - at);
    bytes_.copy(buffer, count, at);
    return static_cast<std::int64_t>(count);
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  const std::string& hostPath() const override { return path_; }

 private:
  std::string bytes_;
  std::size_t end_;
  std::string path_ = "(memory)";
};

struct Outcome {
  ItemOffsets offsets;
  ItemFieldsTable index;
  std::vector<std::int64_t> encoded, mime;
  std::int64_t count, maxItemLines, totalLines, longestLine;
  bool mbox;
  bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(PassRun& run) {
  std::int64_t count = run.finish();
  PassTables& t = run.tables;
  t.itemOffsets.resize(static_cast<std::size_t>(count) + 1);
  return {t.itemOffsets,         t.itemFields,        t.encodedItems,       t.mimeItems,     count,
          t.counts.maxItemLines, t.counts.totalLines, t.counts.longestLine, run.mboxSource()};
}

Outcome oneThread(const std::string& bytes, const PassRules& rules) {
  BytesFile file(bytes);
  PassRun run(rules, file.size());
  LineReader reader(file, 0, LineReader::defaultBlock, LineReader::defaultBlock);
  SourceLine line;
  while (reader.next(line)) run.feed(line);
  return outcomeOf(run);
}

Outcome pieces(BytesFile& file, const PassRules& rules, std::int64_t pieceBytes, int threads) {
  PassRun run(rules, file.size());
  ParallelOptions options;
  options.pieceBytes = pieceBytes;
  options.threads = threads;
  EXPECT_EQ(runParallelPass(file, rules, run, options), PassEnd::Done);
  return outcomeOf(run);
}

// Messages with the shapes that matter to the splitters, in random order:
// period lines plain and wide, folded and encoded fields, header names in
// bodies, postmarks and ">From ", CR LF and lone CR ends, TABs, 8-bit
// bytes, lines wider than a row and one longer than the reader's block.
std::string messages(unsigned seed, bool mbox, int count, bool overlong = false) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string out;
  for (int m = 0; m < count; ++m) {
    std::string end = pick(4) == 0 ? "\r\n" : (pick(20) == 0 ? "\r" : "\n");
    if (mbox)
      out += "From sender" + std::to_string(m) + "@example.org Mon Sep 17 00:00:00 2001" + end;
    if (pick(3) > 0) out += "From: Sender " + std::to_string(m) + " <s@example.org>" + end;
    if (pick(4) == 0) out += "From: Other Name <o@example.org>" + end;
    // Kept lines whose forms (decoded or not) are later lines of the same name.
    if (pick(6) == 0) out += (pick(2) == 0 ? "From: From: a" : "From: =?utf-8?q?From:_a?=") + end;
    if (pick(6) == 0) out += "From: a" + std::string(13, ' ') + end;
    if (pick(3) > 0) out += "Subject: =?utf-8?q?D=C3=A9j=C3=A0_" + std::to_string(m) + "?=" + end;
    if (pick(3) == 0) out += "Subject: plain " + std::to_string(m) + end + "\tfolded on" + end;
    if (pick(3) > 0) out += "Date: Mon, " + std::to_string(1 + m % 28) + " Jan 2024 10:00:00" + end;
    if (pick(5) == 0) out += "Content-Transfer-Encoding: quoted-printable" + end;
    if (pick(5) == 0) out += "MIME-Version: 1.0" + end;
    if (pick(6) == 0) out += "content-type: Multipart/Mixed; boundary=x" + end;
    if (pick(4) == 0) out += "To: someone@example.org" + end;
    if (pick(5) > 0) out += end;
    int body = pick(12);
    for (int b = 0; b < body; ++b) {
      switch (pick(12)) {
        case 0: out += std::string(100 + pick(200), 'w') + end; break;
        case 1: out += "From: in the body" + end; break;
        case 2: out += ">From the body" + end; break;
        case 3: out += "From the body, not a postmark" + end; break;
        case 4: out += end; break;
        case 5: out += "tab\there\tand\there \xc3\xa9t\xc3\xa9" + end; break;
        case 6: out += std::string(90, ' ') + "." + std::string(5, ' ') + end; break;
        case 7: out += " ." + end; break;
        case 8:
          out += (pick(2) == 0 ? "Subject: =?utf-8?q?in_the_body?=" : "MIME-Version: 1.0") + end;
          break;
        case 9: out += "latin-1 \xe9t\xe9 and box \xc4\xc4\xc4" + end; break;
        default: out += "A line of body text number " + std::to_string(b) + end; break;
      }
    }
    if (overlong && m % 3 == 1) out += std::string(LineReader::defaultBlock + 100, 'x') + end;
    if (!mbox || pick(6) == 0) out += "." + end;
    if (mbox && pick(8) > 0) out += end;
  }
  return out;
}

struct Case {
  const char* name;
  Format format;
  bool mbox;
};

constexpr Case cases[] = {
    {"news", Format::NewsMail, false},
    {"mbox", Format::NewsMail, true},
    {"poor-format", Format::FuzzyMail, false},
};

TEST(ParallelPass, GivesTheOneThreadResultForEveryFormatAndPieceSize) {
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      std::string bytes = messages(seed, c.mbox, 60);
      PassRules rules{c.format, {}};
      Outcome expected = oneThread(bytes, rules);
      ASSERT_GT(expected.count, c.mbox ? 50 : 10) << c.name;
      ASSERT_EQ(expected.mbox, c.mbox) << c.name;
      for (std::int64_t piece : {1, 2, 3, 5, 8, 13, 64, 1000, 65536, 1 << 22}) {
        BytesFile file(bytes);
        EXPECT_TRUE(pieces(file, rules, piece, 4) == expected)
            << c.name << " seed " << seed << " piece " << piece;
      }
    }
  }
}

// A stream made of files (a mail folder): its items begin where the files
// do, whatever their lines hold, in pieces of every size as in one pass.
TEST(ParallelPass, ItemsOfAStreamOfFilesBeginAtTheFilesOnly) {
  std::string bytes;
  std::vector<StreamPart> parts;
  for (int m = 0; m < 60; ++m) {
    parts.push_back({static_cast<std::int64_t>(bytes.size())});
    // Bodies with postmarks after empty lines and period lines.
    bytes += messages(100 + static_cast<unsigned>(m), m % 2 == 0, 3) + "\n";
  }
  PassRules rules{Format::NewsMail, {}, &parts};
  Outcome expected = oneThread(bytes, rules);
  ASSERT_EQ(expected.count, 60);
  for (std::size_t k = 0; k < parts.size(); ++k)
    EXPECT_EQ(expected.offsets[k + 1], parts[k].start + 1) << k;
  for (std::int64_t piece :
       {std::int64_t{1}, std::int64_t{7}, std::int64_t{300}, std::int64_t{4096}}) {
    BytesFile file(bytes);
    EXPECT_EQ(pieces(file, rules, piece, 4), expected) << "pieces of " << piece;
  }
}

TEST(ParallelPass, LinesLongerThanTheReadersBlockCrossManyPieces) {
  for (const Case& c : cases) {
    std::string bytes = messages(11, c.mbox, 8, true);
    PassRules rules{c.format, {}};
    Outcome expected = oneThread(bytes, rules);
    for (std::int64_t piece : {4093, 1 << 20, 3 << 20}) {
      BytesFile file(bytes);
      EXPECT_TRUE(pieces(file, rules, piece, 8) == expected) << c.name << " piece " << piece;
    }
  }
}

// A source that counts the bytes read from it.
class CountingFile : public BytesFile {
 public:
  using BytesFile::BytesFile;
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    std::int64_t got = BytesFile::readAt(position, buffer, n);
    read_ += std::max<std::int64_t>(got, 0);
    return got;
  }
  std::int64_t bytesRead() const { return read_.load(); }

 private:
  std::atomic<std::int64_t> read_{0};
};

// A source of one line across many pieces (with a short item after it) is
// read about once: the join reads the line, the piece it begins in gives
// it up, and the pieces inside it are not read at all.
TEST(ParallelPass, OneHugeLineIsReadOnce) {
  const std::string bytes =
      std::string(std::size_t{40} << 20, 'x') + "\n.\nSubject: after\n\nx\n.\n";
  const PassRules rules{Format::NewsMail, {}};
  const Outcome expected = oneThread(bytes, rules);
  CountingFile file(bytes);
  EXPECT_TRUE(pieces(file, rules, std::int64_t{1} << 20, 3) == expected);
  EXPECT_LT(file.bytesRead(), static_cast<std::int64_t>(bytes.size()) * 3 / 2);
}

TEST(ParallelPass, AFileCutShortWhileReadGivesTheItemsOfWhatWasRead) {
  for (const Case& c : cases) {
    std::string bytes = messages(7, c.mbox, 80);
    PassRules rules{c.format, {}};
    for (std::size_t cut : {bytes.size() / 3, bytes.size() / 2 + 1, bytes.size() - 1}) {
      BytesFile file(bytes);
      file.cutAt(cut);
      Outcome got = pieces(file, rules, 997, 3);
      EXPECT_TRUE(got == oneThread(bytes.substr(0, cut), rules)) << c.name << " cut " << cut;
      for (std::size_t k = 1; k < got.offsets.size(); ++k)
        EXPECT_LE(got.offsets[k], static_cast<std::int64_t>(cut) + 1);
    }
  }
}

// Lines that look like the period line but are not ("..", ".x", " .")
// and the period line itself, each at the very start of a piece.
TEST(ParallelPass, LinesLikeThePeriodLineAtAPieceStart) {
  const std::string bytes =
      "From: a\nSubject: one\n\nbody\n..\nafter two dots\n.\n"
      "From: b\nSubject: two\n\n.x\nafter dot x\n.\n"
      "From: c\nSubject: three\n\n .\nafter blank dot\n.\n"
      "From: d\nSubject: four\n\nlast\n.\n";
  for (const Case& c : cases) {
    const PassRules rules{c.format, {}};
    const Outcome expected = oneThread(bytes, rules);
    for (const char* line : {"\n..\n", "\n.x\n", "\n .\n", "\n.\nFrom: b"}) {
      const auto at = static_cast<std::int64_t>(bytes.find(line) + 1);
      for (int threads : {1, 3}) {
        BytesFile file(bytes);
        EXPECT_TRUE(pieces(file, rules, at, threads) == expected)
            << c.name << " piece at [" << line + 1 << "] " << threads;
      }
    }
  }
}

TEST(ParallelPass, EdgesOfTheSource) {
  for (std::string bytes :
       {std::string(), std::string("."), std::string("\n\n\n"), std::string("no line end"),
        std::string(".\r\n.\r\n.\r"), std::string("From a@b Mon Sep 17 00:00:00 2001\n")}) {
    for (const Case& c : cases) {
      PassRules rules{c.format, {}};
      Outcome expected = oneThread(bytes, rules);
      for (std::int64_t piece : {1, 2, 7}) {
        BytesFile file(bytes);
        EXPECT_TRUE(pieces(file, rules, piece, 2) == expected) << c.name << " [" << bytes << "]";
      }
    }
  }
}

// A file whose reads at or after `from` throw, as when memory runs out
// while a piece is read.
class ThrowingFile : public BytesFile {
 public:
  ThrowingFile(std::string bytes, std::int64_t from) : BytesFile(std::move(bytes)), from_(from) {}
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    if (position >= from_) throw std::bad_alloc();
    return BytesFile::readAt(position, buffer, std::min(n, from_ - position));
  }

 private:
  std::int64_t from_;
};

// An exception in a piece's thread or in the join (the hand-over after a
// piece) ends the pass as a read error: every thread is joined, and the
// items joined before it are those of the one-thread pass.
TEST(ParallelPass, AnExceptionInAPieceOrInTheJoinBecomesAReadError) {
  const std::string bytes = messages(11, false, 400);
  const PassRules rules{Format::NewsMail, {}};
  const Outcome whole = oneThread(bytes, rules);
  const auto third = static_cast<std::int64_t>(bytes.size() / 3);
  for (int threads : {1, 4}) {
    for (bool inJoin : {false, true}) {
      ThrowingFile file(bytes, inJoin ? static_cast<std::int64_t>(bytes.size()) + 1 : third);
      PassRun run(rules, file.size());
      ParallelOptions options;
      options.pieceBytes = 1000;
      options.threads = threads;
      int handOvers = 0;
      auto handOver = [&](std::int64_t) {
        if (inJoin && ++handOvers == 5) throw std::bad_alloc();
      };
      EXPECT_EQ(runParallelPass(file, rules, run, options, handOver), PassEnd::ReadError)
          << threads << " " << inJoin;
      Outcome got = outcomeOf(run);
      EXPECT_GT(got.count, 1) << threads << " " << inJoin;
      EXPECT_LT(got.count, whole.count) << threads << " " << inJoin;
      // The complete items found are the first items of the whole pass.
      for (std::int64_t i = 1; i < got.count; ++i)
        EXPECT_EQ(got.offsets[static_cast<std::size_t>(i)],
                  whole.offsets[static_cast<std::size_t>(i)])
            << threads << " " << inJoin << " item " << i;
    }
  }
}

// Jobs on threads of their own: a job that throws does not end the
// program; every thread is joined and the exception comes back.
TEST(ParallelPass, AJobThatThrowsIsJoinedAndItsExceptionComesBack) {
  std::atomic<int> ran{0};
  auto job = [&](int i) {
    ++ran;
    if (i == 2) throw std::length_error("job 2");
  };
  EXPECT_THROW(runJobs(6, true, job), std::length_error);
  EXPECT_EQ(ran.load(), 6);
}

class SourcePassTest : public ProgramTest {
 protected:
  // Options for a pass over pieces of `piece` bytes on `threads` threads, or
  // on one (no source is large enough) when not `parallel`; the program's
  // tables emptied for the items the pass hands over.
  ParallelOptions passOptions(bool parallel, std::int64_t piece, int threads = 3) {
    ParallelOptions options;
    options.pieceBytes = piece;
    options.threads = threads;
    options.smallestSource = parallel ? 0 : std::int64_t{1} << 40;
    program.itemOffsets.assign({0});
    program.itemFields.assign(1, ItemFields::none());
    program.reader.encodedItems.clear();
    program.reader.mimeItems.clear();
    return options;
  }
};

// Taken in batches while the pass goes on, the items end up as the
// one-thread pass has them; before the end each batch is a consistent
// beginning: every item known has its record and its end.
TEST_F(SourcePassTest, ItemsTakenInBatchesAddUpToTheOneThreadPass) {
  for (const Case& c : cases) {
    std::string bytes = messages(5, c.mbox, 300);
    PassRules rules{c.format, {}};
    Outcome expected = oneThread(bytes, rules);
    for (std::int64_t piece : {std::int64_t{1} << 30, std::int64_t{97}}) {
      BytesFile file(bytes);
      ParallelOptions options;
      options.pieceBytes = piece;
      options.threads = 3;
      options.smallestSource = piece > 1000 ? options.smallestSource : 0;
      program.itemOffsets.assign({0});
      program.itemFields.assign(1, ItemFields::none());
      program.reader.encodedItems.clear();
      program.reader.mimeItems.clear();
      SourcePass pass(file, rules, PassWait::FirstItem, options);
      int batches = 0;
      while (!pass.takeFound(program)) {
        ++batches;
        EXPECT_EQ(program.itemFields.size(), static_cast<std::size_t>(state.itemCount) + 1);
        if (state.itemCount > 0) {
          EXPECT_EQ(program.itemOffsets.size(), static_cast<std::size_t>(state.itemCount) + 2)
              << c.name << " piece " << piece;
        }
        pass.waitForMore(50);
      }
      EXPECT_EQ(state.itemCount, expected.count) << c.name;
      ItemOffsets offsets = program.itemOffsets;
      offsets.resize(static_cast<std::size_t>(expected.count) + 1);
      EXPECT_EQ(offsets, expected.offsets) << c.name << " piece " << piece;
      EXPECT_EQ(program.itemFields, expected.index) << c.name << " piece " << piece;
      EXPECT_EQ(program.reader.encodedItems, expected.encoded) << c.name;
      EXPECT_EQ(program.reader.mimeItems, expected.mime) << c.name;
      EXPECT_EQ(program.reader.counts.maxItemLines, expected.maxItemLines) << c.name;
      EXPECT_EQ(program.reader.counts.totalLines, expected.totalLines) << c.name;
      EXPECT_EQ(program.reader.counts.longestLine, expected.longestLine) << c.name;
      EXPECT_EQ(program.reader.mboxSource, c.mbox) << c.name;
    }
  }
}

// A source whose reads past `gate` wait until the test opens it: the pass
// is held in the middle, where a stop must end it.
class GatedFile : public BytesFile {
 public:
  GatedFile(std::string bytes, std::int64_t gate) : BytesFile(std::move(bytes)), gate_(gate) {}
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    if (position + n > gate_) {
      std::unique_lock lock(mutex_);
      reached_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return open_; });
    }
    std::int64_t got = BytesFile::readAt(position, buffer, n);
    std::int64_t was = furthest_.load();
    while (position + got > was && !furthest_.compare_exchange_weak(was, position + got)) {
    }
    return got;
  }
  // The end of the furthest read so far.
  std::int64_t furthest() const { return furthest_.load(); }
  void waitUntilReached() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return reached_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::int64_t gate_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false, open_ = false;
  std::atomic<std::int64_t> furthest_{0};
};

// Stopped while it is held in the middle, the pass ends there: on one
// thread and on many, it never goes on to the end of the source.
TEST_F(SourcePassTest, AStopEndsThePassLongBeforeItsEnd) {
  const std::string bytes = messages(13, false, 4000);
  const PassRules rules{Format::NewsMail, {}};
  const std::int64_t total = oneThread(bytes, rules).count;
  const auto middle = static_cast<std::int64_t>(bytes.size() / 2);
  for (bool parallel : {false, true}) {
    GatedFile file(bytes, middle);
    ParallelOptions options = passOptions(parallel, 4096);
    SourcePass pass(file, rules, PassWait::FirstItem, options);
    file.waitUntilReached();
    // The stop is asked for before the held read goes on, so the readers
    // meet it however the threads are scheduled.
    pass.askToStop();
    file.open();
    pass.stop();
    pass.takeFound(program);
    EXPECT_TRUE(pass.ended()) << parallel;
    EXPECT_LT(state.itemCount, total * 3 / 4) << parallel << " of " << total;
  }
}

// A source cut short while the pass reads it: the first read that reaches
// past `gate` finds the file cut at `cut` (at or after the gate), so no
// byte past the cut is ever seen, as when the file is truncated at the
// moment the pass gets there.
class CuttingFile : public InputFile {
 public:
  CuttingFile(std::string bytes, std::int64_t gate, std::int64_t cut)
      : bytes_(std::move(bytes)),
        end_(static_cast<std::int64_t>(bytes_.size())),
        gate_(gate),
        cut_(cut) {}
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    if (position + n > gate_) {
      std::int64_t whole = static_cast<std::int64_t>(bytes_.size());
      end_.compare_exchange_strong(whole, cut_);
    }
    const std::int64_t end = end_.load();
    if (position >= end) return 0;
    const std::int64_t count = std::min(n, end - position);
    bytes_.copy(buffer, static_cast<std::size_t>(count), static_cast<std::size_t>(position));
    return count;
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t currentSize() const override { return end_.load(); }
  const std::string& hostPath() const override { return path_; }

 private:
  std::string bytes_;
  std::atomic<std::int64_t> end_;
  std::int64_t gate_, cut_;
  std::string path_ = "(memory)";
};

// Cut while it runs, on one thread and on many, the pass keeps every item
// of what is left, as a pass over the cut file has them (the cut item as
// that pass has it too), nothing past the cut, and says the file changed.
// Cut points: inside a line, right after a line end, and far past the gate.
TEST_F(SourcePassTest, ASourceCutWhileReadKeepsEveryItemOfWhatIsLeft) {
  for (const Case& c : cases) {
    const std::string bytes = messages(21, c.mbox, 1500);
    const PassRules rules{c.format, {}};
    const auto size = static_cast<std::int64_t>(bytes.size());
    const std::int64_t gate = size / 3;
    const auto lineEnd =
        static_cast<std::int64_t>(bytes.find('\n', static_cast<std::size_t>(size / 2)));
    for (std::int64_t cut : {gate + 17, lineEnd + 1, size * 4 / 5 + 3}) {
      const Outcome expected = oneThread(bytes.substr(0, static_cast<std::size_t>(cut)), rules);
      for (bool parallel : {false, true}) {
        CuttingFile file(bytes, gate, cut);
        ParallelOptions options = passOptions(parallel, 4096);
        SourcePass pass(file, rules, PassWait::FirstItem, options);
        while (!pass.takeFound(program)) pass.waitForMore(20);
        const std::string where =
            std::string(c.name) + " cut " + std::to_string(cut) + (parallel ? " parallel" : "");
        EXPECT_FALSE(pass.failed()) << where;
        EXPECT_TRUE(pass.changed()) << where;
        EXPECT_EQ(state.itemCount, expected.count) << where;
        ItemOffsets offsets = program.itemOffsets;
        offsets.resize(static_cast<std::size_t>(expected.count) + 1);
        EXPECT_EQ(offsets, expected.offsets) << where;
        EXPECT_EQ(program.itemFields, expected.index) << where;
        // The lists may name the cut item where it is not counted.
        auto upToCount = [&](std::vector<std::int64_t> items) {
          std::erase_if(items, [&](std::int64_t k) { return k > expected.count; });
          return items;
        };
        EXPECT_EQ(upToCount(program.reader.encodedItems), upToCount(expected.encoded)) << where;
        EXPECT_EQ(upToCount(program.reader.mimeItems), upToCount(expected.mime)) << where;
      }
    }
  }
}

// Cut behind the pass, where it has read already (pieces read ahead on
// many threads): the complete items before the cut are all kept as they
// are, and the pass says the file changed.
TEST_F(SourcePassTest, ASourceCutBehindThePassKeepsTheCompleteItemsBeforeTheCut) {
  for (const Case& c : cases) {
    const std::string bytes = messages(22, c.mbox, 1500);
    const PassRules rules{c.format, {}};
    const auto size = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t cut : {size / 3 + 5, size / 2}) {
      const Outcome expected = oneThread(bytes.substr(0, static_cast<std::size_t>(cut)), rules);
      // The last item of an mbox or poor-format source counts though it is cut.
      const std::int64_t complete = expected.count - (c.mbox || c.format == Format::FuzzyMail);
      for (bool parallel : {false, true}) {
        CuttingFile file(bytes, cut + 20000, cut);
        ParallelOptions options = passOptions(parallel, 4096);
        SourcePass pass(file, rules, PassWait::FirstItem, options);
        while (!pass.takeFound(program)) pass.waitForMore(20);
        const std::string where =
            std::string(c.name) + " cut " + std::to_string(cut) + (parallel ? " parallel" : "");
        EXPECT_TRUE(pass.changed()) << where;
        ASSERT_GE(state.itemCount, complete) << where;
        const auto kept = static_cast<std::size_t>(complete) + 1;
        EXPECT_TRUE(std::equal(expected.offsets.begin(), expected.offsets.begin() + kept,
                               program.itemOffsets.begin()))
            << where;
        EXPECT_TRUE(std::equal(expected.index.begin(), expected.index.begin() + kept,
                               program.itemFields.begin()))
            << where;
      }
    }
  }
}

// Read whole, a file that was not cut says nothing changed.
TEST_F(SourcePassTest, AWholeSourceHasNotChanged) {
  for (bool parallel : {false, true}) {
    BytesFile file(messages(3, false, 200));
    ParallelOptions options = passOptions(parallel, 4096, 0);
    SourcePass pass(file, PassRules{Format::NewsMail, {}}, PassWait::FirstItem, options);
    while (!pass.takeFound(program)) pass.waitForMore(20);
    EXPECT_FALSE(pass.changed()) << parallel;
  }
}

// A source of one line with no end (a sparse file reads as zero bytes):
// held in the middle, the pass counts the bytes it has read so far, on one
// thread and on many, though no line has ended yet.
TEST_F(SourcePassTest, BytesReadInsideOneLongLineCount) {
  const std::string bytes(std::size_t{40} << 20, '\0');
  const auto gate = static_cast<std::int64_t>(bytes.size() / 2);
  for (bool parallel : {false, true}) {
    GatedFile file(bytes, gate);
    ParallelOptions options = passOptions(parallel, std::int64_t{1} << 20);
    SourcePass pass(file, PassRules{Format::NewsMail, {}}, PassWait::FirstItem, options);
    file.waitUntilReached();
    // The pass may be waiting to hand over what it found, so waitForMore can
    // return at once: give the other readers a while by the clock instead.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pass.bytesRead() < gate / 2 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(pass.bytesRead(), gate / 2) << parallel;
    EXPECT_LE(pass.bytesRead(), gate) << parallel;
    file.open();
    while (!pass.takeFound(program)) pass.waitForMore(50);
    EXPECT_EQ(state.itemCount, 1) << parallel;
  }
}

// A source of one line that runs across many pieces, held in the middle:
// asked to stop there (as Escape does before the first page), the pass
// ends without reading on to the line's end, on one thread and on many.
TEST_F(SourcePassTest, AStopInsideALineAcrossManyPiecesEndsThePass) {
  const std::string bytes(std::size_t{40} << 20, 'x');
  const auto gate = static_cast<std::int64_t>(bytes.size() / 4);
  for (bool parallel : {false, true}) {
    GatedFile file(bytes, gate);
    ParallelOptions options = passOptions(parallel, std::int64_t{1} << 20);
    SourcePass pass(file, PassRules{Format::NewsMail, {}}, PassWait::Whole, options);
    file.waitUntilReached();
    pass.askToStop();
    file.open();
    while (!pass.takeFound(program)) pass.waitForMore(50);
    EXPECT_TRUE(pass.stopped()) << parallel;
    EXPECT_FALSE(pass.failed()) << parallel;
    EXPECT_LT(file.furthest(), static_cast<std::int64_t>(bytes.size()) / 2) << parallel;
  }
}

TEST_F(SourcePassTest, StopEndsTheThreadWithTheItemsSoFar) {
  std::string bytes = messages(9, false, 3000);
  BytesFile file(bytes);
  ParallelOptions options;
  options.pieceBytes = 61;
  options.smallestSource = 0;
  program.itemOffsets.assign({0});
  SourcePass pass(file, PassRules{Format::NewsMail, {}}, PassWait::FirstItem, options);
  pass.stop();
  pass.takeFound(program);
  EXPECT_LE(state.itemCount, oneThread(bytes, PassRules{Format::NewsMail, {}}).count);
  EXPECT_TRUE(pass.ended());
}

}  // namespace
