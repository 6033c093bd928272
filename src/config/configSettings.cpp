#include "config/configSettings.h"

#include <algorithm>

#include "config/configAnswers.h"
#include "config/printerSetting.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/windowRows.h"

namespace mavrino::config {

namespace {

using Action = void (*)(Program&, std::string_view);
struct KeyAction {
  std::string_view key;
  Action action;
};

const std::array<KeyAction, 10> keyActions{{
    {"screen-inversion",
     [](Program& p, std::string_view v) {
       p.state.screenInverted = isAnswer(v, {"y", "j"});
     }},
    {"screenlines", applyScreenLines},
    {"header",
     [](Program& p, std::string_view v) {
       p.state.showFullHeader = isAnswer(v, {"y", "yes", "on", "1"});
     }},
    {"printer", [](Program& p, std::string_view v) { readPrinterSetting(p.state, v); }},
    {"html-read",
     [](Program& p, std::string_view v) {
       if (isAnswer(v, {"y"})) selectFormat(p.state, Format::Html);
     }},
    // A save writes "News" or "Mail" here; both are read back as written.
    {"news-read",
     [](Program& p, std::string_view v) {
       if (isAnswer(v, {"y", "news"})) selectFormat(p.state, Format::NewsMail);
       if (isAnswer(v, {"mail"})) selectFormat(p.state, Format::FuzzyMail);
     }},
    {"file-series",
     [](Program& p, std::string_view v) {
       if (isAnswer(v, {"y"})) selectFormat(p.state, Format::FileSeries);
     }},
    {"editor", [](Program& p, std::string_view v) { p.state.editorCommand = v; }},
    {"standard-config", [](Program&, std::string_view) {}},
    // Off for those who select text with the mouse (Shift+drag does too).
    {"mouse",
     [](Program& p, std::string_view v) {
       p.config.mouse = !isAnswer(v, {"n", "no", "off", "0"});
     }},
}};

// The leading decimal number of a text (sign, digits, fraction); 0 when none.
double leadingNumber(std::string_view text) {
  // Blanks are not skipped, so " 50" gives 0, while "-2.5x" gives -2.5: reading stops at the first
  // character that does not fit.
  std::size_t i = 0;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
  double n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
      n += (text[i] - '0') * scale;
  }
  return sign * n;
}

}  // namespace

void applySetting(Program& program, std::string_view key, std::string_view value) {
  for (const TextSetting& t : pathSettings) {
    if (equalsIgnoreCase(key, t.key)) {
      program.config.*t.field = value;
      return;
    }
  }
  for (const KeyAction& a : keyActions) {
    if (key == a.key) {
      a.action(program, value);
      return;
    }
  }
}

void applyScreenLines(Program& program, std::string_view value) {
  // Rounded to the nearest whole number, halves away from zero, without
  // the maths library (the program links it for nothing else); clamped
  // first so that the cast is defined.
  const double typed = std::clamp(leadingNumber(value), -1000.0, 1000.0);
  const auto n = static_cast<long long>(typed < 0 ? typed - 0.5 : typed + 0.5);
  // The digit 0 is the whole window; a value without digits is 25 rows.
  const bool hasDigit = value.find_first_of("0123456789") != std::string_view::npos;
  int asked = n >= 50 ? 50 : n >= 43 ? 43 : hasDigit && n == 0 ? 0 : 25;
  chooseScreenRows(program, asked);
}

int screenLinesToSave(const Program& program) {
  return program.config.screenLines;
}

}  // namespace mavrino::config
