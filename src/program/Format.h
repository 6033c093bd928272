// The format a source is read in, with everything that names it: the F2
// cycle, the names on the status line, the option bar, the browser and the
// format prompt, and the words of the configuration file.
#pragma once
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::program {

enum class Format {
  NewsMail,    // items end at a line of one "."
  FuzzyMail,   // poor-format mail: items begin at a "From " line
  FileSeries,  // each file of a series is an item
  Html,        // HTML or plain text, one item
  None,        // every format switched off in the configuration; a prompt picks one
};

// The F2 cycle of the option bar, the browser and the format prompt:
// News/Mail, poor-format mail, file series, Html/ASCII, and round again.
Format nextFormat(Format format);

// Whether the source is split into mail or news items.
inline bool isMailFormat(Format f) {
  return f == Format::NewsMail || f == Format::FuzzyMail;
}

// The name on the viewer's status line ("News/Mail").
std::string_view statusName(Format format);
// The name on the viewer's option bar ("Newsgroup").
std::string_view barName(Format format);
// The browser's option line ("News/Mail (regular format)"); the file series
// adds its pattern after this text.
std::string_view browserName(Format format);
// The format prompt before a source is read.
std::string_view formatPrompt(Format format);
// The value of the configuration's "News-Read" key: "News", "Mail" or nothing.
std::string_view newsReadWord(Format format);

}  // namespace mavrino::program
