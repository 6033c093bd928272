/*
 * Runs single lines through the postmark check, which asks for "From ", a sender and a plausible
 * date.
 */
#include <gtest/gtest.h>

#include "core/namespaces.h"
#include "mail/postmark.h"

using namespace mavrino;
using namespace mavrino::core;

namespace {

TEST(Postmark, SenderAndDateMakeAPostmarkAndNothingElseDoes) {
  struct Case {
    const char* line;
    bool postmark;
  };
  // The accepted lines show what may vary: seconds may be missing, a zone may stand before or
  // after the year, the day may precede the month, tabs may part the fields, and a CR or further
  // text may follow. The rejected ones mostly differ from a good line in one detail, such as a
  // missing year, day 00 or a letter among the digits.
  const Case cases[] = {
      {"From MAILER-DAEMON Wed Dec 23 13:43:34 2026", true},
      {"From 2f6c0b1e9a7d Mon Sep 17 00:00:00 2001", true},
      {"From me@example.org Sat Jan  3 01:05:34 1996", true},
      {"From me@example.org Thu Dec 19 10:39:42 +0000 2002", true},
      {"From me@example.org Thu Dec 19 10:39 2002", true},
      {"From me@example.org Thu, 19 Dec 2002 10:39:42 +0100", true},
      {"From me@example.org Wed Dec 23 13:43:34 2026\r", true},
      {"From me@example.org\tWed Dec 23\t13:43:34 2026", true},
      {"From bob@host Fri Jun  2 09:00:00 PDT 2000 remote from host", true},
      {"From here on, Mon Sep 17 we meet at 10:00 in 2001", false},
      {"From the desk of the editor", false},
      {"From: someone@example.org", false},
      {">From me@example.org Wed Dec 23 13:43:34 2026", false},
      {"from me@example.org Wed Dec 23 13:43:34 2026", false},
      {"From  Wed Dec 23 13:43:34 2026", false},
      {"From me@example.org Wed Dex 23 13:43:34 2026", false},
      {"From me@example.org Wed Dec 23 13:43:34", false},
      {"From me@example.org Wed Dec 00 13:43:34 2026", false},
      {"From me@example.org Wed Dec 23 13:4x:34 2026", false},
      {"From me@example.org Wed Dec 23 13:43:34 20x6", false},
      {"From me@example.org Wed,Dec 23 13:43:34 2026", false},
      {"From ", false},
      {"From", false},
  };
  for (const Case& c : cases) EXPECT_EQ(mail::isPostmark(c.line), c.postmark) << c.line;
}

}  // namespace
