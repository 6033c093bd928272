#include "mail/headerFields.h"

#include <cstdint>
#include <cstring>

#include "core/namespaces.h"
#include "mail/encodedWords.h"
#include "mail/postmark.h"

namespace mavrino::mail {

namespace {

// Nearly every field is plain ASCII on one line: it needs no decoding.
// Eight bytes at a time: a byte of 128 or more, a control (below 32) or an
// "=" that may open an encoded word.
bool needsDecoding(std::string_view raw) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
  bool equals = false;
  std::size_t i = 0;
  for (; i + 8 <= raw.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, raw.data() + i, 8);
    if ((w & high) != 0 || ((w - 0x20 * ones) & ~w & high) != 0) return true;
    std::uint64_t eq = w ^ (0x3D * ones);
    equals = equals || ((eq - ones) & ~eq & high) != 0;
  }
  if (i < raw.size()) {
    std::uint64_t w = 0x41 * ones;  // the rest padded with "A", which needs nothing
    std::memcpy(&w, raw.data() + i, raw.size() - i);
    if ((w & high) != 0 || ((w - 0x20 * ones) & ~w & high) != 0) return true;
    std::uint64_t eq = w ^ (0x3D * ones);
    equals = equals || ((eq - ones) & ~eq & high) != 0;
  }
  return equals && raw.find("=?") != std::string_view::npos;
}

}  // namespace

bool sameName(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

void appendFold(std::string& field, std::string_view line) {
  auto capped = [&](std::string_view more) {
    if (field.size() < maxFieldLine) field.append(more.substr(0, maxFieldLine - field.size()));
  };
  capped("\n");
  capped(line);
}

void finishFieldLine(std::string& line, std::string_view name, const Fallback& fallback) {
  if (line.empty()) return;
  std::string_view raw = std::string_view(line).substr(name.size() + 1);
  bool shownForm = line.starts_with(name) && raw.starts_with(' ') &&
                   (raw.size() == 1 || (raw[1] != ' ' && raw[1] != '\t'));
  if (shownForm && !needsDecoding(raw.substr(1))) {
    while (line.size() > name.size() + 2 && line.back() == ' ') line.pop_back();
    return;
  }
  std::string value =
      needsDecoding(raw) ? decodeHeaderText(unfoldHeader(raw), fallback) : unfoldHeader(raw);
  line.assign(name);
  line += ": ";
  line += value;
}

bool isFieldLine(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c <= ' ' || c >= 127) return false;
  }
  return true;
}

void HeaderCollector::reset() {
  lines_.dateLine.clear();
  lines_.fromLine.clear();
  lines_.subjectLine.clear();
  lines_.dateAt = lines_.fromAt = lines_.subjectAt = 0;
  current_ = nullptr;
  inHeader_ = first_ = true;
  decoded_ = false;
}

void HeaderCollector::feedLine(std::string_view line, std::int64_t start) {
  if (!inHeader_) return;
  if (line.ends_with('\r')) line.remove_suffix(1);
  bool first = first_;
  first_ = false;
  if (line.empty()) {
    inHeader_ = false;
    return;
  }
  if (isContinuation(line)) {
    if (current_ != nullptr) appendFold(lines_.*current_, line);
    return;
  }
  current_ = nullptr;
  if (first && isPostmark(line)) return;
  // Only three names matter; their first letter sends most lines away early.
  // The line is kept as it stands (one copy, like the other splitters do);
  // its name and blanks are put in shape when the block is done.
  std::string IndexFields::*kept = nullptr;
  std::int64_t IndexFields::*at = nullptr;
  std::string_view lowerName;
  switch (line.front() | 0x20) {
    case 'd': kept = &IndexFields::dateLine, at = &IndexFields::dateAt, lowerName = "date"; break;
    case 'f': kept = &IndexFields::fromLine, at = &IndexFields::fromAt, lowerName = "from"; break;
    case 's':
      kept = &IndexFields::subjectLine, at = &IndexFields::subjectAt, lowerName = "subject";
      break;
    default: return;
  }
  if (line.size() <= lowerName.size() || line[lowerName.size()] != ':' || !(lines_.*kept).empty() ||
      !sameName(line.substr(0, lowerName.size()), lowerName))
    return;
  (lines_.*kept).assign(line.substr(0, maxFieldLine));
  lines_.*at = start;
  current_ = kept;
}

IndexFields& HeaderCollector::fields(const Fallback& fallback) {
  if (!decoded_) {
    finishFieldLine(lines_.dateLine, "Date", fallback);
    finishFieldLine(lines_.fromLine, "From", fallback);
    finishFieldLine(lines_.subjectLine, "Subject", fallback);
    decoded_ = true;
  }
  return lines_;
}

}  // namespace mavrino::mail
