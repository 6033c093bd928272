/*
 * Tells whether a line is the postmark that opens an mbox message: "From ", a sender, a weekday
 * and a date in one of two orders. The common 24-character date is tested first by its fixed
 * columns, without copying the line. A line that fails there is taken apart token by token, each
 * token cut from the front of one view, so the order of the tests is the order of the fields. No
 * state is kept between calls.
 */
#include "mail/postmark.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/namespaces.h"

namespace mavrino::mail {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Postmarks are tested with TABs already turned into blanks, so a token
// ends at the next blank, which memchr finds.
std::string_view nextToken(std::string_view& rest) {
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  std::size_t j = rest.find(' ', i);
  if (j == std::string_view::npos) j = rest.size();
  std::string_view token = rest.substr(i, j - i);
  // The view is left at the blank after the token. At the end of the line the token is empty,
  // which isName, isDay, isTime and isYear all refuse.
  rest.remove_prefix(j);
  return token;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

// Three-letter names with a capital first letter, as every writer puts
// them. They are compared as numbers, since a pass tests one postmark per
// message.
constexpr std::uint32_t key(std::string_view t) {
  // Each byte has its own eight bits, so different names give different keys. The text must hold
  // three characters, which isName checks first.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 8 |
         static_cast<unsigned char>(t[2]);
}

template <std::size_t N>
bool isName(std::string_view token, const std::array<std::uint32_t, N>& names) {
  if (token.size() != 3) return false;
  std::uint32_t k = key(token);
  for (std::uint32_t n : names)
    if (k == n) return true;
  return false;
}

constexpr std::array<std::uint32_t, 7> weekdays = {key("Mon"), key("Tue"), key("Wed"), key("Thu"),
                                                   key("Fri"), key("Sat"), key("Sun")};
constexpr std::array<std::uint32_t, 12> months = {key("Jan"), key("Feb"), key("Mar"), key("Apr"),
                                                  key("May"), key("Jun"), key("Jul"), key("Aug"),
                                                  key("Sep"), key("Oct"), key("Nov"), key("Dec")};

bool isDay(std::string_view t) {
  return t.size() <= 2 && allDigits(t) && t != "0" && t != "00";
}
bool isYear(std::string_view t) {
  return t.size() == 4 && allDigits(t);
}

// h:mm or hh:mm:ss
bool isTime(std::string_view t) {
  std::size_t colon = t.find(':');
  if (colon == 0 || colon > 2 || colon == std::string_view::npos) return false;
  if (!allDigits(t.substr(0, colon))) return false;
  std::string_view rest = t.substr(colon + 1);
  // What follows the first colon is mm or mm:ss: "9:05" leaves "05", "09:05:30" leaves "05:30"
  // with its colon at index 2.
  if (rest.size() != 2 && rest.size() != 5) return false;
  if (!allDigits(rest.substr(0, 2))) return false;
  return rest.size() == 2 || (rest[2] == ':' && allDigits(rest.substr(3)));
}

// +0000, -0500, UTC, GMT, PST and the like.
bool isZone(std::string_view t) {
  if (t.size() == 5 && (t[0] == '+' || t[0] == '-')) return allDigits(t.substr(1));
  if (t.size() < 1 || t.size() > 5) return false;
  for (char c : t)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// "Sep 17 00:00:00 [zone] 2001"
bool ctimeDate(std::string_view rest) {
  if (!isName(nextToken(rest), months) || !isDay(nextToken(rest)) || !isTime(nextToken(rest)))
    return false;
  std::string_view t = nextToken(rest);
  // The zone may be absent. No token passes as both zone and year, since a year is four digits.
  if (isZone(t)) t = nextToken(rest);
  return isYear(t);
}

// "17 Sep 2001 00:00:00 [zone]"
bool messageDate(std::string_view rest) {
  return isDay(nextToken(rest)) && isName(nextToken(rest), months) && isYear(nextToken(rest)) &&
         isTime(nextToken(rest));
}

}  // namespace

// "Mon Sep 17 00:00:00 2001" (the day may be " 3"): the form nearly every
// postmark has, tested by its fixed columns.
bool plainCtime(std::string_view t) {
  if (t.size() != 24 || t[3] != ' ' || t[7] != ' ' || t[10] != ' ' || t[19] != ' ') return false;
  if (!isName(t.substr(0, 3), weekdays) || !isName(t.substr(4, 3), months)) return false;
  if ((t[8] != ' ' && !isDigit(t[8])) || !isDigit(t[9]) || t.substr(8, 2) == " 0" ||
      t.substr(8, 2) == "00")
    return false;
  return isTime(t.substr(11, 8)) && isYear(t.substr(20, 4));
}

bool isPostmark(std::string_view line) {
  if (!line.starts_with("From ")) return false;
  if (line.ends_with('\r')) line.remove_suffix(1);
  // In "From me@host Mon Sep 17 00:00:00 2001" the blank after the sender is at 12, and 12 + 1 +
  // 24 is the length, 37. A zone or a second blank breaks the sum and leads to the token pass.
  if (std::size_t sender = line.find(' ', 5); sender > 5 && sender + 1 + 24 == line.size())
    if (plainCtime(line.substr(sender + 1))) return true;
  std::string blanked;
  if (line.find('\t') != std::string_view::npos) {
    blanked.assign(line);
    for (char& c : blanked)
      if (c == '\t') c = ' ';
    line = blanked;
  }
  std::string_view rest = line.substr(5);
  if (rest.empty() || rest.front() == ' ') return false;  // no sender
  nextToken(rest);
  std::string_view weekday = nextToken(rest);
  if (weekday.ends_with(',')) weekday.remove_suffix(1);
  if (!isName(weekday, weekdays)) return false;
  // Both take the view by value, so messageDate starts right after the weekday again when
  // ctimeDate has failed.
  return ctimeDate(rest) || messageDate(rest);
}

}  // namespace mavrino::mail
