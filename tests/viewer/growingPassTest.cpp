// The viewer while the reading pass goes on in the background: a pass the
// test drives hands the items of a source over step by step.
#include <csignal>
#include <deque>
#include <memory>
#include <stdexcept>

#include "core/namespaces.h"
#include "program/passGrowth.h"
#include "reading/readSource.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// A key list's pause: a time-out of the key wait, or a poll that finds no key.
constexpr std::string_view idle = "<idle>";

struct PassRecord {
  int waits = 0;
  int stops = 0;
};

struct WholeSource {
  ItemOffsets offsets;
  ItemFieldsTable lines;
  std::int64_t count = 0;
};

// Each takeFound makes the next step's count of items known; `ends` is the
// step at which the pass has ended with all of them.
class TestPass : public GrowingPass {
 public:
  static constexpr std::int64_t ends = -1;

  TestPass(WholeSource whole, std::deque<std::int64_t> steps, PassRecord& record)
      : whole_(std::move(whole)), steps_(std::move(steps)), record_(record) {}

  bool takeFound(Program& program) override {
    if (steps_.empty()) return false;
    const std::int64_t step = steps_.front();
    steps_.pop_front();
    show(program, step == ends ? whole_.count : step);
    return step == ends;
  }
  void waitForMore(int) override {
    // A wait the test has not planned for would never end.
    if (steps_.empty()) throw std::logic_error("the test's pass has no more steps");
    ++record_.waits;
  }
  void stop() override { ++record_.stops; }
  bool changed() override { return cut; }
  bool cut = false;  // the source was cut while it was read

  // The program knows the first `count` items, the start of the next among them.
  void show(Program& program, std::int64_t count) const {
    program.state.itemCount = count;
    program.itemOffsets.assign(
        whole_.offsets.begin(),
        whole_.offsets.begin() + std::min<std::int64_t>(count + 2, whole_.offsets.size()));
    program.itemFields.assign(whole_.lines.begin(), whole_.lines.begin() + count + 1);
  }

 private:
  WholeSource whole_;
  std::deque<std::int64_t> steps_;
  PassRecord& record_;
};

class GrowingPassTest : public ViewerTest {
 protected:
  // A source of `n` items read as far as `known` items, the pass going on
  // through `steps`; the viewer shows item 1 and takes `keys`.
  void showGrowing(int n, std::int64_t known, std::deque<std::int64_t> steps,
                   std::initializer_list<std::string_view> keys = {}, bool cut = false) {
    writeFile("C:\\MAIL\\NEWS.TXT", source.empty() ? items(n) : source);
    state.sourceName = "C:\\MAIL\\NEWS.TXT";
    ASSERT_TRUE(reading::readSource(program));
    WholeSource whole{program.itemOffsets, program.itemFields, state.itemCount};
    auto pass = std::make_unique<TestPass>(std::move(whole), std::move(steps), record);
    pass->show(program, known);
    pass->cut = cut;
    program.growingPass = std::move(pass);
    add(keys);
    runFrom(Phase::Load);
  }
  void then(std::initializer_list<std::string_view> keys) {
    add(keys);
    runFrom(program.phase);
  }
  void add(std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys) {
      if (k == idle) {
        keySource.add({scriptPause});
      } else {
        press({k});
      }
    }
  }
  std::string statusStart() const { return bottom().substr(0, 32); }

  PassRecord record;
  std::string source;  // the source's bytes, when not items(n)
};

TEST_F(GrowingPassTest, StatusLineCountGrowsAndLosesItsMarkAtTheEnd) {
  showGrowing(10, 3, {3, 5, TestPass::ends}, {"End"});
  EXPECT_EQ(statusStart(), " Msg.# 1  of 3+ Type: News/Mail ");
  then({idle});  // nothing new: the row stays as it was
  EXPECT_EQ(statusStart(), " Msg.# 1  of 3+ Type: News/Mail ");
  then({idle});
  EXPECT_EQ(statusStart(), " Msg.# 1  of 5+ Type: News/Mail ");
  EXPECT_EQ(cursorRow(), 2);  // the cursor stays on its row
  then({idle});
  EXPECT_EQ(bottom(), " Msg.# 1  of 10  Type: News/Mail  File: C:\\MAIL\\NEWS.TXT" +
                          std::string(14, ' ') + " F10:Keys");
  EXPECT_EQ(program.growingPass, nullptr);
  EXPECT_EQ(record.stops, 1);  // the ended pass is joined
  EXPECT_FALSE(console.hasIdleTick());
}

// A pass that ends with no item found since the last count still takes
// the "+" off: the count was final all along.
TEST_F(GrowingPassTest, APassEndingWithoutNewItemsLosesItsMark) {
  showGrowing(10, 10, {10, TestPass::ends}, {"End", idle});
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 10+ Type: News/Mail ")) << bottom();
  then({idle});
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 10  Type: News/Mail ")) << bottom();
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(program.growingPass, nullptr);
}

// A source cut while it was read says so once on the bottom row, where
// the final count would have come; the next key takes the message away.
// Read whole, the row is the status line with the final count.
TEST_F(GrowingPassTest, ASourceCutWhileReadSaysSoOnceAtTheEnd) {
  showGrowing(10, 3, {5, TestPass::ends}, {idle, idle}, true);
  EXPECT_EQ(bottom(), " The file changed while it was read: the rest is left out  [any key]");
  EXPECT_EQ(beeps().size(), 1U);
  EXPECT_EQ(program.growingPass, nullptr);
  then({"Right", idle});
  EXPECT_TRUE(bottom().starts_with(" Msg.# 2  of 10  Type: News/Mail ")) << bottom();
  EXPECT_EQ(beeps().size(), 1U);

  showGrowing(10, 3, {5, TestPass::ends}, {idle, idle}, false);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 10  Type: News/Mail ")) << bottom();
}

// Whatever else stands on the bottom row is not overwritten by the
// growing count: a prompt, the option bar and the key help (drawn on the
// row by hand), the go-to prompt with the count it showed.
TEST_F(GrowingPassTest, OnlyTheStatusLineIsBroughtUpToDate) {
  const std::initializer_list<std::string_view> cases[] = {
      {"/"}, {"F8"}, {"F10"}, {"F10", "x"}, {"F10", "x", "x"}, {"7"}};
  for (const auto& keys : cases) {
    showGrowing(10, 3, {5}, keys);
    const std::string before = bottom();
    const std::vector<int> inverted = screen.invertedRows();
    then({idle});
    EXPECT_EQ(state.itemCount, 5) << before;
    EXPECT_EQ(bottom(), before);
    EXPECT_EQ(screen.invertedRows(), inverted) << before;
  }
  showGrowing(10, 3, {5}, {"/", idle});
  EXPECT_EQ(bottom(), " Search:");
}

TEST_F(GrowingPassTest, RightAtTheLastKnownItemWaitsForTheNext) {
  showGrowing(10, 2, {2, 2, 4}, {"Right", "Right"});
  EXPECT_EQ(row(1), "item 3");
  EXPECT_EQ(statusStart(), " Msg.# 3  of 4+ Type: News/Mail ");
  EXPECT_GE(record.waits, 1);
}

TEST_F(GrowingPassTest, EscapeStopsTheWaitAndLeavesThePage) {
  showGrowing(10, 2, {2, 2, 2, 6}, {"Right", "End", "Right", idle, "Esc"});
  EXPECT_EQ(row(1), "item 2");
  EXPECT_EQ(statusStart(), " Msg.# 2  of 2+ Type: News/Mail ");
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_NE(program.growingPass, nullptr);  // the pass itself goes on
  then({"Right"});
  EXPECT_EQ(row(1), "item 3");
}

// A number beyond the known count waits; past the final count it is the last item.
TEST_F(GrowingPassTest, GoToANumberNotFoundYet) {
  struct Case {
    std::string_view number;
    std::string shown;
  };
  for (const Case& c : {Case{"9", "item 9"}, Case{"25", "item 10"}}) {
    record = {};
    showGrowing(10, 3, {5, TestPass::ends}, {c.number, "Enter"});
    EXPECT_EQ(row(1), c.shown) << c.number;
    EXPECT_EQ(program.growingPass, nullptr);
  }
}

TEST_F(GrowingPassTest, GoToPromptShowsTheGrowingCount) {
  showGrowing(10, 3, {}, {"7"});
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 3+ GOTO Msg.No. (0,1=Start):  7")) << bottom();
}

TEST_F(GrowingPassTest, LeavingTheViewerStopsThePass) {
  for (std::string_view k : {"Esc", "F7"}) {
    record = {};
    showGrowing(10, 3, {}, {k});
    EXPECT_EQ(record.stops, 1) << k;
    EXPECT_EQ(program.growingPass, nullptr) << k;
  }
}

TEST_F(GrowingPassTest, TheProgramEndingStopsThePass) {
  {
    Program other(console, fs, shell, printer, env);
    other.growingPass =
        std::make_unique<TestPass>(WholeSource{}, std::deque<std::int64_t>{}, record);
  }
  EXPECT_EQ(record.stops, 1);
}

// The index screen cut off by the end of the keys does not go on: each
// case starts it again.
TEST_F(GrowingPassTest, IndexShowsTheItemsAsFound) {
  showGrowing(45, 3, {12}, {"F6"});
  EXPECT_EQ(row(6).substr(0, 4), "  3.");
  EXPECT_EQ(row(7), "");
  showGrowing(45, 3, {12}, {"F6", idle});
  EXPECT_EQ(row(15).substr(0, 4), " 12.");
  EXPECT_EQ(row(16), "");
  EXPECT_TRUE(bottom().starts_with(" [PgUp] / [PgDn] or INPUT NUMBER")) << bottom();
}

TEST_F(GrowingPassTest, IndexPgDnPastTheKnownEndWaitsForThePage) {
  showGrowing(45, 3, {12, 30, 45}, {"F6", idle, "PgDn"});
  EXPECT_EQ(row(4).substr(0, 4), " 21.");
  EXPECT_EQ(row(23).substr(0, 4), " 40.");
  EXPECT_TRUE(bottom().starts_with(" [PgUp] / [PgDn] or INPUT NUMBER")) << bottom();
  // The pass ends short of a whole page: PgDn goes on as with the final count.
  showGrowing(25, 3, {TestPass::ends}, {"F6", "PgDn"});
  EXPECT_EQ(row(4).substr(0, 4), " 21.");
  EXPECT_EQ(row(8).substr(0, 4), " 25.");
  EXPECT_EQ(row(9), "");
}

TEST_F(GrowingPassTest, IndexNumberNotFoundYetIsWaitedFor) {
  showGrowing(10, 3, {5, 8}, {"F6", "7", "Enter"});
  EXPECT_EQ(row(1), "item 7");
  EXPECT_EQ(statusStart(), " Msg.# 7  of 8+ Type: News/Mail ");
}

TEST_F(GrowingPassTest, SearchGoesOnIntoTheItemsFoundWhileItWaits) {
  showGrowing(10, 3, {5, 8}, {"/", "item 7", "Enter"});
  EXPECT_EQ(row(1), "item 7");
  EXPECT_EQ(statusStart(), " Msg.# 7  of 8+ Type: News/Mail ");
}

// Backward round the index while the pass goes on: the items to its end
// are waited for, and the top line itself is the last one looked at.
TEST_F(GrowingPassTest, BackwardIndexSearchWrapsToTheTopLine) {
  for (int k = 1; k <= 10; ++k) source += "Subject: item " + std::to_string(k) + "\n\nbody\n.\n";
  showGrowing(10, 5, {TestPass::ends}, {"F6", "/", "item 3", "Enter", "N"});
  EXPECT_TRUE(row(4).starts_with("  3.")) << screen.text();
  EXPECT_EQ(bottom().find("Not found"), std::string::npos) << bottom();
  EXPECT_EQ(program.growingPass, nullptr);
}

// Ctrl+C or SIGTERM while the pass goes on: only noted by the terminal, so
// the next tick stops the pass and ends the program its own way.
TEST_F(GrowingPassTest, ASignalToEndStopsThePassFirst) {
  struct SignalledTerminal : Terminal {
    void present(const Screen&, int, int) override {}
    void bell() override {}
    void suspend(bool) override {}
    void resume() override {}
    void deferEndSignals(bool on) override { deferred = on; }
    int endSignal() const override { return SIGTERM; }
    bool deferred = false;
  } terminal;
  Console signalled(screen, keySource, &terminal);
  Program other(signalled, fs, shell, printer, env);
  other.growingPass = std::make_unique<TestPass>(WholeSource{}, std::deque<std::int64_t>{}, record);
  watchGrowingPass(other);
  EXPECT_TRUE(terminal.deferred);
  add({idle});
  EXPECT_THROW(signalled.readKey(), ProgramEnd);
  EXPECT_EQ(record.stops, 1);
  EXPECT_EQ(other.growingPass, nullptr);
  EXPECT_FALSE(terminal.deferred);
}

}  // namespace
