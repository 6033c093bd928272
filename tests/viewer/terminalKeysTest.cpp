// The keys a Linux terminal user reaches for in the viewer: letters that
// do what a scroll or command key does, and q.
#include "core/namespaces.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class TerminalKeysTest : public ViewerTest {
 protected:
  struct Seen {
    std::string text;
    std::int64_t offset;
    int cursor;
    std::vector<int> inverted;
    bool operator==(const Seen&) const = default;
  };
  // The screen after the keys on an item of 60 lines, from a fresh start.
  Seen after(std::initializer_list<std::string_view> keys) {
    state = ProgramState{};
    program.viewer = ViewerState{};
    show(numbered(1, 60), keys);
    return {screen.text(), program.viewer.pageOffset, cursorRow(), screen.invertedRows()};
  }
};

// Each letter does exactly what its key does, from the same place.
TEST_F(TerminalKeysTest, LettersActAsTheirKeys) {
  struct Case {
    std::initializer_list<std::string_view> before;
    std::string_view letter;
    std::string_view key;
  };
  const Case cases[] = {
      {{"End", "End"}, "Space", "PgDn"},
      {{"PgDn", "PgDn", "End"}, "b", "PgUp"},
      {{"PgDn", "End"}, "g", "C-PgUp"},
      {{"End", "End"}, "G", "C-PgDn"},
      {{"End"}, "j", "Down"},
      {{"PgDn", "End"}, "k", "Up"},
      {{"End"}, "h", "F10"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> withLetter(c.before), withKey(c.before);
    withLetter.push_back(c.letter);
    withKey.push_back(c.key);
    auto seen = [&](const std::vector<std::string_view>& keys) {
      state = ProgramState{};
      program.viewer = ViewerState{};
      writeFile("C:\\MAIL\\NEWS.TXT", numbered(1, 60));
      state.sourceName = "C:\\MAIL\\NEWS.TXT";
      for (auto k : keys) press({k});
      runFrom(Phase::Read);
      return Seen{screen.text(), program.viewer.pageOffset, cursorRow(), screen.invertedRows()};
    };
    const Seen byLetter = seen(withLetter);
    const Seen byKey = seen(withKey);
    EXPECT_EQ(byLetter, byKey) << c.letter << " against " << c.key << "\n" << byLetter.text;
    EXPECT_NE(byLetter, after(c.before)) << c.letter << " changed nothing";
  }
}

// q leaves as Escape does and asks the exit question: Escape ends the
// program, any other key goes on to the browser.
TEST_F(TerminalKeysTest, QLeavesAndAsksTheExitQuestion) {
  show(items(3), {"End", "End", "q"});
  EXPECT_EQ(bottom(), " [ESC] to exit MAVRINO, any other key to continue");
  EXPECT_EQ(program.viewer.viewerRow, 3);
  show(items(3), {"q", "Esc"});
  EXPECT_TRUE(ended());
}

TEST_F(TerminalKeysTest, QThenAnyOtherKeyShowsTheBrowser) {
  show(items(3), {"q", "x"});
  EXPECT_FALSE(ended());
  EXPECT_EQ(program.phase, Phase::Browse);
  then({});
  EXPECT_EQ(row(3), " Directory: C:\\MAIL\\");
  EXPECT_EQ(state.pathParts.driveDir, "C:\\MAIL\\");
}

}  // namespace
