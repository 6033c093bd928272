// Start values taken from the environment.
#include "core/startUp.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorFromEnvironmentTest, IsVisualElseEditorElseVi) {
  struct Case {
    Env env;
    const char* editor;
  };
  // The first two cases differ only in the order of the entries, which must not matter. An empty
  // value counts as unset, so the choice passes to EDITOR and then to vi.
  const Case cases[] = {
      {{{"VISUAL", "nano -w"}, {"EDITOR", "ed"}}, "nano -w"},
      {{{"EDITOR", "ed"}, {"VISUAL", "nano -w"}}, "nano -w"},
      {{{"VISUAL", ""}, {"EDITOR", "ed"}}, "ed"},
      {{{"EDITOR", "ed"}}, "ed"},
      {{{"EDITOR", ""}}, "vi"},
      {{}, "vi"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(defaultEditor(c.env), c.editor) << shown;
  }
}

}  // namespace
