// Start values taken from the environment.
#include <gtest/gtest.h>

#include "core/namespaces.h"
#include "program/startUp.h"

using namespace mavrino::platform;
using namespace mavrino::program;

namespace {

TEST(EditorFromEnvironmentTest, IsVisualElseEditorElseVi) {
  struct Case {
    Env env;
    const char* editor;
  };
  // A variable set to nothing counts as unset: an empty VISUAL falls through to EDITOR, and an
  // empty EDITOR to vi. The second case lists the variables the other way round to show that their
  // order does not matter.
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
