// The mailcap files: entries found by type, and commands in which the
// file's name and the type are only ever quoted arguments.
#include <gtest/gtest.h>

#include "mail/mailcap.h"

using namespace mavrino;

namespace {

TEST(Mailcap, EntriesAreFoundByTypeInOrderAndByTest) {
  const auto entries = mail::parseMailcap(
      "# a comment\n"
      "\n"
      "application/pdf; pdftotext %s -; copiousoutput\n"
      "image/gif; shown-if-x %s; test=test -n \"$DISPLAY\"\n"
      "image/*; viewer %s; \\\n"
      "   needsterminal\n"
      "text; pager %s\n"
      "audio/x-semi; play a\\;b %s\n");
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_TRUE(entries[0].copiousOutput);
  EXPECT_TRUE(entries[2].needsTerminal);
  EXPECT_EQ(entries[4].command, "play a;b %s");
  auto pick = [&](std::string_view type, bool tests) {
    const mail::MailcapEntry* e =
        mail::findMailcapEntry(entries, type, [&](const mail::MailcapEntry&) { return tests; });
    return e ? e->command : std::string("none");
  };
  EXPECT_EQ(pick("APPLICATION/PDF", true), "pdftotext %s -");
  EXPECT_EQ(pick("image/gif", true), "shown-if-x %s");
  EXPECT_EQ(pick("image/gif", false), "viewer %s");
  EXPECT_EQ(pick("text/x-diff", true), "pager %s");
  EXPECT_EQ(pick("video/mp4", true), "none");
}

TEST(Mailcap, FileAndTypeReachTheCommandOnlyQuoted) {
  struct Case {
    std::string command, type, file, expected;
  };
  // A placeholder the template already quotes still ends up in one pair of quotes, and a quote
  // inside a name is closed, escaped and reopened. A command without %s gets the file on standard
  // input.
  const Case cases[] = {
      {"view %s", "image/gif", "/p/a b", "view '/p/a b'"},
      {"view '%s' --type=\"%t\"", "image/gif", "/p/x", "view '/p/x' --type='image/gif'"},
      {"view %t %s", "image/x;$(touch pwned)", "/p/x", "view 'image/x;$(touch pwned)' '/p/x'"},
      {"view %s", "a/b", "/p/it's", "view '/p/it'\\''s'"},
      {"view %{charset} 100\\% %%", "a/b", "/p/x", "view '' 100% % < '/p/x'"},
      {"cat", "a/b", "/p/x", "cat < '/p/x'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mail::mailcapCommand(c.command, c.type, c.file), c.expected) << c.command;
}

TEST(Mailcap, MailcapsReplacesTheUsualFiles) {
  EXPECT_EQ(mail::mailcapFiles({}, "/home/u"),
            (std::vector<std::string>{"/home/u/.mailcap", "/etc/mailcap"}));
  // Empty pieces between colons name no file.
  EXPECT_EQ(mail::mailcapFiles({{"MAILCAPS", "/a:/b/c::"}}, "/home/u"),
            (std::vector<std::string>{"/a", "/b/c"}));
}

}  // namespace
