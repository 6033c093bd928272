#include "mail/headerFields.h"

#include "core/text.h"
#include "mail/encodedWords.h"
#include "mail/postmark.h"

namespace mail {
namespace {

void appendCapped(std::string& value, std::string_view more, std::size_t cap) {
  if (value.size() < cap) value.append(more.substr(0, cap - value.size()));
}

std::string fieldLine(std::string_view name, const std::string& raw, const Fallback& fallback) {
  std::string value = decodeHeaderText(unfoldHeader(raw), fallback);
  std::string line(name);
  line += ": ";
  line += trimBlanks(value);
  return line;
}

}  // namespace

bool isFieldLine(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c <= ' ' || c >= 127) return false;
  }
  return true;
}

void HeaderCollector::feed(std::string_view line) {
  if (!inHeader_) return;
  if (line.ends_with('\r')) line.remove_suffix(1);
  bool first = first_;
  first_ = false;
  if (line.empty()) {
    inHeader_ = false;
    return;
  }
  if (isContinuation(line)) {
    if (current_ != nullptr) {
      appendCapped(*current_, "\n", maxValue);
      appendCapped(*current_, line, maxValue);
    }
    return;
  }
  current_ = nullptr;
  if (first && isPostmark(line)) return;
  if (!isFieldLine(line)) return;
  std::size_t colon = line.find(':');
  std::string_view name = line.substr(0, colon);
  std::string_view value = line.substr(colon + 1);
  auto take = [&](std::string& field, bool& have) {
    if (have) return;
    have = true;
    appendCapped(field, value, maxValue);
    current_ = &field;
  };
  if (equalsIgnoreCase(name, "date")) {
    take(date_, haveDate_);
  } else if (equalsIgnoreCase(name, "from")) {
    take(from_, haveFrom_);
  } else if (equalsIgnoreCase(name, "subject")) {
    take(subject_, haveSubject_);
  }
}

IndexFields HeaderCollector::fields(const Fallback& fallback) const {
  IndexFields f;
  if (haveDate_) f.dateLine = fieldLine("Date", date_, fallback);
  if (haveFrom_) f.fromLine = fieldLine("From", from_, fallback);
  if (haveSubject_) f.subjectLine = fieldLine("Subject", subject_, fallback);
  return f;
}

}  // namespace mail
