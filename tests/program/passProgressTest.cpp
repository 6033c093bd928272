// How far a long pass has come: quiet for half a second, then a few
// updates a second with the share done and the speed.
#include <string>
#include <vector>

#include "program/passProgress.h"
#include "support/TestProgram.h"

namespace {

class PassProgressTest : public ProgramTest {
 protected:
  std::int64_t now = 1000;
  std::vector<std::string> shown;
  void SetUp() override {
    ProgramTest::SetUp();
    program.steadyMs = [this] { return now; };
  }
};

TEST_F(PassProgressTest, QuietForHalfASecondThenAtMostFourTimesASecond) {
  PassProgress progress(program, 1000, [this](std::string_view t) { shown.emplace_back(t); });
  struct Step {
    std::int64_t ms, done;
    std::size_t shownAfter;
  };
  const Step steps[] = {{0, 10, 0},     {300, 100, 0},  {499, 200, 0}, {500, 250, 1},
                        {600, 300, 1},  {749, 350, 1},  {750, 400, 2}, {760, 410, 2},
                        {1100, 500, 3}, {1349, 600, 3}, {1350, 700, 4}};
  for (const Step& step : steps) {
    now = 1000 + step.ms;
    progress.at(step.done);
    EXPECT_EQ(shown.size(), step.shownAfter) << "at " << step.ms << " ms";
  }
  EXPECT_EQ(shown[0], "  25%     0 MB/s");
  EXPECT_EQ(shown[3], "  70%     0 MB/s");
}

TEST(PassProgressText, ShareAndSpeed) {
  EXPECT_EQ(progressText(500'000'000, 1'000'000'000, 400), "  50%  1250 MB/s");
  EXPECT_EQ(progressText(1'000'000'000, 1'000'000'000, 100), " 100% 10000 MB/s");
  // A file that grew while it was read, and an empty one.
  EXPECT_EQ(progressText(3'000'000, 2'000'000, 1000), " 100%     3 MB/s");
  EXPECT_EQ(progressText(0, 0, 0), " 100%     0 MB/s");
  EXPECT_EQ(progressText(5'000'000, 7'000'000, 0), "  71%  5000 MB/s");
}

}  // namespace
