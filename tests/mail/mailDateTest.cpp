/*
 * Checks how a Date value, in usual and odd forms, is cut down to day, month and four-digit year,
 * and which strings already count as that form.
 */
#include <gtest/gtest.h>

#include "core/namespaces.h"
#include "mail/mailDate.h"

using namespace mavrino;

namespace {

TEST(MailDate, OddDatesAreReadAndJunkIsNot) {
  struct Case {
    const char* value;
    const char* date;  // "" for none
  };
  const Case cases[] = {
      {"Mon,  2 Apr 101 04:20:10 CST", "2 Apr 2001"},
      {"Wednesday, April 03, 2002 5:56 AM", "3 Apr 2002"},
      {"Tue, 9 Apr 02 10:00:00 +0200", "9 Apr 2002"},
      {"2002-04-03 10:00:00", "3 Apr 2002"},
      {"Mon, 4 Mar 2024 10:00:00 +0100", "4 Mar 2024"},
      {"13 Smarch 2024", ""},
      {"raw utf-8 \xc3\xa9t\xc3\xa9 8 wide Jun", ""},
      {"", ""},
  };
  // A missing result compares as "", so one column serves both outcomes.
  for (const Case& c : cases) EXPECT_EQ(mail::indexDateOf(c.value).value_or(""), c.date) << c.value;
}

TEST(MailDate, TheIndexFormIsDayMonthAndFourDigitYear) {
  for (const char* yes : {"2 Apr 2001", "12 Dec 1999", "3 apr 2002"}) {
    EXPECT_TRUE(mail::isIndexDate(yes)) << yes;
  }
  // The first three are eleven characters long, as "12 Dec 1999" is, so length alone cannot settle
  // it.
  for (const char* no :
       {"2 Apr 101 0", "03, 2002 5:", "2 Apr 01 04", "123 Apr 2001", "2 Xyz 2001"}) {
    EXPECT_FALSE(mail::isIndexDate(no)) << no;
  }
}

}  // namespace
