#include "mail/headerKeys.h"

#include <cstring>

#include "core/namespaces.h"
#include "mail/gmimeCalls.h"
#include "mail/headerFields.h"
#include "mail/threading.h"

namespace mavrino::mail {

namespace {

std::string_view withoutEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

void HeaderKeys::clear() {
  id = 0;
  refs.clear();
  date = noDate;
  whole = false;
  from.clear();
  subject.clear();
  idText.clear();
  referencesText.clear();
  inReplyToText.clear();
  dateText.clear();
}

namespace {

// The hash of the next <...> id of a field value from `at` ("<>" holds
// none), 0 when there is no more; `at` moves past it.
std::uint64_t nextId(std::string_view value, std::size_t& at) {
  for (;;) {
    const std::size_t open = value.find('<', at);
    if (open == std::string_view::npos) return 0;
    const std::size_t close = value.find('>', open + 1);
    if (close == std::string_view::npos) return 0;
    at = close + 1;
    if (close > open + 1) return textHash(value.substr(open + 1, close - open - 1));
  }
}

}  // namespace

void idsOf(std::string_view value, std::vector<std::uint64_t>& out) {
  std::size_t at = 0;
  while (const std::uint64_t id = nextId(value, at)) out.push_back(id);
}

namespace {

// Days from 1970-01-01 to the date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The usual form, "[Mon, ]2 Nov 2026 10:00[:00] +0100", read at once;
// false for anything else, which GMime reads.
bool quickDate(std::string_view t, std::int64_t& out) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  };
  auto number = [&](int most, int& value) {
    const std::size_t from = i;
    value = 0;
    while (i < t.size() && i - from < static_cast<std::size_t>(most) && t[i] >= '0' && t[i] <= '9')
      value = value * 10 + (t[i++] - '0');
    return i > from;
  };
  blanks();
  if (i + 4 <= t.size() && t[i + 3] == ',') i += 4;
  blanks();
  int day = 0, year = 0, hour = 0, minute = 0, second = 0, zone = 0;
  if (!number(2, day) || i >= t.size() || t[i] != ' ') return false;
  blanks();
  if (i + 3 > t.size()) return false;
  static constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const std::size_t month = months.find(t.substr(i, 3));
  if (month == std::string_view::npos || month % 3 != 0) return false;
  i += 3;
  blanks();
  if (!number(4, year) || year < 1000) return false;
  blanks();
  if (!number(2, hour) || i >= t.size() || t[i++] != ':' || !number(2, minute)) return false;
  if (i < t.size() && t[i] == ':' && (++i, !number(2, second))) return false;
  blanks();
  if (i >= t.size() || (t[i] != '+' && t[i] != '-')) return false;
  const bool west = t[i++] == '-';
  const std::size_t zoneAt = i;
  if (!number(4, zone) || i - zoneAt != 4) return false;
  if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  const int offset = (zone / 100 * 60 + zone % 100) * 60 * (west ? -1 : 1);
  out = daysFromCivil(year, static_cast<unsigned>(month / 3 + 1), static_cast<unsigned>(day)) *
            86400 +
        hour * 3600 + minute * 60 + second - offset;
  return true;
}

}  // namespace

std::int64_t parseDate(std::string_view value) {
  if (std::int64_t quick = 0; quickDate(value, quick)) return quick;
  initGmime();
  const std::string text(value);
  GDateTime* d = g_mime_utils_header_decode_date(text.c_str());
  if (d == nullptr) return noDate;
  const std::int64_t seconds = g_date_time_to_unix(d);
  g_date_time_unref(d);
  // A date GMime could not read comes back as the epoch.
  return seconds == 0 ? noDate : seconds;
}

namespace {

// The fields read: what asks for each and where its value goes.
struct WantedField {
  std::string_view name;  // in lower case
  unsigned want;
  std::string HeaderKeys::*value;
};

constexpr WantedField wantedFields[] = {
    {"message-id", wantThread, &HeaderKeys::idText},
    {"references", wantThread, &HeaderKeys::referencesText},
    {"in-reply-to", wantThread, &HeaderKeys::inReplyToText},
    {"date", wantDate, &HeaderKeys::dateText},
    {"from", wantFrom, &HeaderKeys::from},
    {"subject", wantSubject, &HeaderKeys::subject},
};

// The field of `name` that `want` asks for, nothing for another field.
std::string* wantedField(std::string_view name, unsigned want, HeaderKeys& out) {
  // The first letter sends most names away before they are compared.
  const auto first = static_cast<char>(name.front() | 0x20);
  for (const WantedField& field : wantedFields)
    if (field.name.front() == first && (want & field.want) != 0 && sameName(name, field.name))
      return &(out.*field.value);
  return nullptr;
}

// The hash of the first <...> id of a field value, 0 for none.
std::uint64_t firstId(std::string_view value) {
  std::size_t at = 0;
  return nextId(value, at);
}

}  // namespace

void readHeaderKeys(std::string_view item, unsigned want, HeaderKeys& out) {
  out.clear();
  // The field whose value is being gathered: its lines may be folded.
  std::string* current = nullptr;
  bool seen = false;
  for (std::size_t at = 0; at < item.size();) {
    const void* newline = std::memchr(item.data() + at, '\n', item.size() - at);
    const std::size_t end =
        newline == nullptr ? item.size() : static_cast<const char*>(newline) - item.data() + 1;
    const std::string_view line = withoutEnd(item.substr(at, end - at));
    at = end;
    if (line.empty()) {
      if (seen) {
        out.whole = true;
        break;
      }
      continue;
    }
    if (isContinuation(line)) {
      if (current != nullptr) {
        *current += ' ';
        *current += line;
      }
      continue;
    }
    if (!isFieldLine(line)) {
      if (seen) {
        out.whole = true;
        break;
      }
      continue;
    }
    seen = true;
    const std::string_view name = line.substr(0, line.find(':'));
    std::string_view rest = line.substr(name.size() + 1);
    current = wantedField(name, want, out);
    // The first of a field counts.
    if (current != nullptr && !current->empty()) current = nullptr;
    if (current != nullptr) {
      while (isContinuation(rest)) rest.remove_prefix(1);
      current->assign(rest);
      if (current->empty()) *current = " ";
    }
  }
  if ((want & wantThread) != 0) {
    out.id = firstId(out.idText);
    idsOf(out.referencesText, out.refs);
    if (out.refs.empty()) {
      if (const std::uint64_t replyTo = firstId(out.inReplyToText); replyTo != 0)
        out.refs.push_back(replyTo);
    }
    if (out.refs.size() > maxReferences)
      out.refs.erase(out.refs.begin(), out.refs.end() - static_cast<std::ptrdiff_t>(maxReferences));
  }
  if ((want & wantDate) != 0 && !out.dateText.empty()) out.date = parseDate(out.dateText);
}

}  // namespace mavrino::mail
