/*
 * Carries the form's values between the program's state and the text of a field. Fields count from
 * 1: the first eight map straight to the members listed in pathSettings, the rest go through a
 * switch. enterField builds on shownValue and may itself change the state; commitField is the way
 * back. Three fields share the state's one format, so a commit to one can change what the others
 * show.
 */
#include "config/configFields.h"

#include <array>

#include "config/configAnswers.h"
#include "config/configSettings.h"
#include "config/printerSetting.h"
#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::config {

namespace {

constexpr std::array<std::string_view, fieldCount> labels{
    "       │Mail-Path (*)        ==> ", "       │Mail-Extension       ==> ",
    "       │ReMail-Path (*)      ==> ", "       │ReMail-Extension     ==> ",
    "       │News-Path (*)        ==> ", "       │News-Extension       ==> ",
    "       │News-Reply-Path (*)  ==> ", "       │News-Reply-Extension ==> ",
    "       │Screen-Inversion     ==> ", "       │Screenlines          ==> ",
    "       │Display full Header  ==> ", "       │Read Mail/Newsgroups ==> ",
    "       │Read Mailfile series ==> ", "       │Read Html            ==> ",
    "       │Printer              ==> ", "       │Editor prog.         ==> ",
};

enum Field {
  // Follows the eight entries of pathSettings, which are fields 1 to 8; one more path setting
  // would shift these numbers and the labels too.
  screenInversion = 9,
  screenLines,
  fullHeader,
  newsMail,
  fileSeries,
  html,
  printer,
  editor
};
static_assert(newsMail == formatField);

std::string yesNo(bool on) {
  return on ? "y" : "n";
}

bool isYes(std::string_view text) {
  return isAnswer(trimBlanks(text), {"y", "j", "1"});
}

// The format field: its first character picks News/Mail or poor-format
// mail; with no format left, poor-format mail it is.
void commitFormat(ProgramState& s, std::string_view text) {
  // Only the first character counts: "News" and "y" both pick News/Mail, "Mail" picks poor-format
  // mail. An "n" therefore means News here, not no. Blank or other text keeps a format already
  // chosen.
  std::string t = toLowerAscii(trimBlanks(text));
  char first = t.empty() ? ' ' : t[0];
  if (std::string_view("yj1n").find(first) != std::string_view::npos) {
    selectFormat(s, Format::NewsMail);
  } else if (std::string_view("me2").find(first) != std::string_view::npos) {
    selectFormat(s, Format::FuzzyMail);
  }
  if (s.format == Format::None) selectFormat(s, Format::FuzzyMail);
}

}  // namespace

std::string_view fieldLabel(int field) {
  // at() throws for a number outside 1 to 16; field 0 wraps to a huge index and throws too.
  return labels.at(static_cast<std::size_t>(field - 1));
}

std::string shownValue(const Program& program, int field) {
  const ProgramState& s = program.state;
  if (field <= static_cast<int>(pathSettings.size()))
    return program.config.*pathSettings[static_cast<std::size_t>(field - 1)].field;
  switch (field) {
    case screenInversion: return yesNo(s.screenInverted);
    case screenLines: return std::to_string(screenLinesToSave(program));
    case fullHeader: return yesNo(s.showFullHeader);
    case newsMail: return yesNo(s.format == Format::NewsMail);
    case fileSeries: return yesNo(s.format == Format::FileSeries);
    case html: return yesNo(s.format == Format::Html);
    case printer: return s.printerDevice;
    default: return s.editorCommand;
  }
}

std::string enterField(Program& program, int field) {
  ProgramState& s = program.state;
  // With no format, a commit of the format field makes it poor-format mail.
  if (field == newsMail)
    return std::string(newsReadWord(s.format == Format::None ? Format::FuzzyMail : s.format));
  if (field == printer) {
    // Done before shownValue reads the state, so the edit starts with the port's own name.
    if (auto device = devicePortName(s.printerPort)) s.printerDevice = *device;
  }
  return shownValue(program, field);
}

void commitField(Program& program, int field, std::string_view text) {
  ProgramState& s = program.state;
  if (field <= static_cast<int>(pathSettings.size())) {
    program.config.*pathSettings[static_cast<std::size_t>(field - 1)].field = text;
    return;
  }
  std::string t = trimBlanks(text);
  switch (field) {
    case screenInversion: s.screenInverted = isAnswer(t, {"y", "1"}); break;
    case screenLines:
      // The match is exact: "43" gives 43, while "44" or an empty text gives 25.
      program.config.screenLines = t == "43" ? 43 : t == "50" ? 50 : t == "0" ? 0 : 25;
      break;
    case fullHeader: s.showFullHeader = isYes(t); break;
    case newsMail: commitFormat(s, t); break;
    case fileSeries:
      // A no clears the format only if it is this one: with Html chosen, "n" here leaves Html on.
      if (isYes(t))
        selectFormat(s, Format::FileSeries);
      else if (s.format == Format::FileSeries)
        selectFormat(s, Format::None);
      break;
    case html:
      if (isYes(t))
        selectFormat(s, Format::Html);
      else if (s.format == Format::Html)
        selectFormat(s, Format::None);
      break;
    case printer: commitPrinterField(s, t); break;
    // Stored as typed, blanks included; the other cases use the trimmed text.
    case editor: s.editorCommand = text; break;
    default: break;
  }
}

}  // namespace mavrino::config
