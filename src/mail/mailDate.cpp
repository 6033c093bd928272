#include "mail/mailDate.h"

#include <vector>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/gmimeCalls.h"

namespace mavrino::mail {

namespace {

constexpr std::string_view monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isMonth(std::string_view word) {
  for (std::string_view m : monthNames)
    if (word.size() >= 3 && equalsIgnoreCase(word.substr(0, 3), m)) return true;
  return false;
}

bool allDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!isDigit(c)) return false;
  return true;
}

// The words of the text between blanks.
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

bool isIndexDate(std::string_view text) {
  std::size_t day = 0;
  while (day < text.size() && isDigit(text[day])) ++day;
  if (day < 1 || day > 2 || text.size() != day + 9) return false;
  return isMonth(text.substr(day + 1, 3)) && text[day] == ' ' && text[day + 4] == ' ' &&
         allDigits(text.substr(day + 5));
}

std::optional<std::string> indexDateOf(std::string_view value) {
  // A year of three digits after the month counts from 1900 (RFC 5322's
  // obsolete form): GMime takes only two or four.
  std::vector<std::string> words = wordsOf(value);
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string& w = words[i];
    if (i > 0 && w.size() == 3 && allDigits(w) && isMonth(words[i - 1]))
      w = std::to_string(1900 + std::stoi(w));
    if (!text.empty()) text += ' ';
    text += w;
  }
  if (text.empty()) return std::nullopt;
  initGmime();
  GDateTime* date = g_mime_utils_header_decode_date(text.c_str());
  if (date == nullptr) return std::nullopt;
  int year = g_date_time_get_year(date), month = g_date_time_get_month(date),
      day = g_date_time_get_day_of_month(date);
  g_date_time_unref(date);
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  // GMime makes a date of nearly any text with a number and a month in it:
  // the year must stand in the text, with the month's name or as an ISO date.
  const std::string yearText = std::to_string(year);
  const std::string iso = yearText + "-" + (month < 10 ? "0" : "") + std::to_string(month) + "-";
  bool hasYear = false, hasMonth = false;
  for (std::string w : wordsOf(text)) {
    while (!w.empty() && (w.back() == ',' || w.back() == '.')) w.pop_back();
    if (w.starts_with(iso)) hasYear = hasMonth = true;
    if (w == yearText || (w.size() == 2 && allDigits(w) && std::stoi(w) == year % 100))
      hasYear = true;
    if (w.size() >= 3 && equalsIgnoreCase(w.substr(0, 3), monthNames[month - 1])) hasMonth = true;
  }
  if (!hasYear || !hasMonth) return std::nullopt;
  return std::to_string(day) + " " + std::string(monthNames[month - 1]) + " " +
         std::to_string(year);
}

}  // namespace mavrino::mail
