/*
 * Maps each source format to its successor in the F2 cycle and to the fixed texts shown for it.
 * The switches name every enumerator and have no default, so a compiler that warns about unhandled
 * enumerators points out a format added later. Cases that break share the return after the switch.
 * The views returned refer to string literals, so callers may keep them.
 */
#include "program/Format.h"

#include "core/namespaces.h"

namespace mavrino::program {

Format nextFormat(Format f) {
  switch (f) {
    case Format::NewsMail: return Format::FuzzyMail;
    case Format::FuzzyMail: return Format::FileSeries;
    case Format::FileSeries: return Format::Html;
    case Format::Html:
    // None is no stop in the cycle: one step leaves it for NewsMail, and no step leads back.
    case Format::None: break;
  }
  return Format::NewsMail;
}

std::string_view statusName(Format f) {
  switch (f) {
    case Format::NewsMail: return "News/Mail";
    case Format::FuzzyMail: return "Mail/fuzzy";
    case Format::FileSeries: return "File-Series";
    case Format::Html: return "Html/ASCII";
    case Format::None: break;
  }
  return "";
}

std::string_view barName(Format f) {
  switch (f) {
    case Format::NewsMail: return "Newsgroup";
    case Format::FuzzyMail: return "Mail/headed";
    case Format::FileSeries:
    case Format::Html:
    case Format::None: break;
  }
  // The other formats have no bar name of their own: Html gives "Html/ASCII", None an empty text.
  return statusName(f);
}

std::string_view browserName(Format f) {
  switch (f) {
    case Format::NewsMail: return "News/Mail (regular format)";
    case Format::FuzzyMail: return "eMail-File/force separation";
    case Format::FileSeries: return "File-series: ";
    case Format::Html: return "Html / ASCII";
    case Format::None: break;
  }
  return "";
}

std::string_view formatPrompt(Format f) {
  switch (f) {
    case Format::NewsMail:
      return "Source file: Mail/News format - [ENTER] to read, other key to toggle mode ";
    case Format::FuzzyMail:
      return "Source file: poor-format MAIL - [ENTER] to read, other key to toggle mode ";
    case Format::FileSeries:
      return "Source: (Mail-)File series - [ENTER] to read, other key to toggle mode ";
    case Format::Html:
    case Format::None: break;
  }
  // None is prompted for as Html is.
  return "Source file: Html or ASCII/Text - [ENTER] to read, other key to toggle mode ";
}

std::string_view newsReadWord(Format f) {
  switch (f) {
    case Format::NewsMail: return "News";
    case Format::FuzzyMail: return "Mail";
    case Format::FileSeries:
    case Format::Html:
    case Format::None: break;
  }
  return "";
}

}  // namespace mavrino::program
