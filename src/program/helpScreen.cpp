#include "program/helpScreen.h"

#include "core/namespaces.h"
#include "core/text.h"
#include "program/Program.h"

namespace mavrino::program {

namespace {

std::string rule() {
  std::string r = " ";
  // Appended as a string, since the line character takes several bytes in UTF-8 and does not fit a
  // single `char`. One blank and 78 of them make 79 columns.
  for (int i = 0; i < 78; ++i) r += "─";
  return r;
}

}  // namespace

std::vector<std::string> helpScreenRows() {
  // The list must keep 24 entries: `showHelpScreen` reads indexes 0 to 23 without checking the
  // size, so one row fewer would be read past the end and one more would not appear.
  std::vector<std::string> rows = {
      rule(),
      " MAVRINO " MAVRINO_VERSION "  -  December 2026  -  made by the MAVRINO developers",
      rule(),
      "",
      " ===========    DOS text mode reader for mail and newsgroup files,  Html pages",
      " MAVRINO.exe    and other text files: to browse items or files series, copy or",
      " ===========    edit copied text to reply mail or to save (parts of) files.",
      "                This is a ß/test version.  Please read MAVRINO.TXT before use!",
      "",
      " DOS COMMAND LINE SWITCHES useable:",
      " /i = re-/invert screen video",
      "",
      " /v-<43|50> to set default 25-line screen to 43 or 50 lines",
      " /c-<Config.CFG> --  /c alone will force to read the standard MAVRINO.CFG",
      " /m = fuzzy fromatted eMail-files WITHOUT a period-line at the end of an item",
      " /n = Newsgroup (default); reads normal formatted eMail/Newsgroup message files",
      " /h = Html-Page, or Text if no mark-up found (no Header information is read)",
      " /s = File-Series with either 'LoadFile.*' or '*.Ext' given with the DOS call",
      "",
      " [d:\\path\\]FileName.Ext = Source file(s) (or wildcards) - no switch char.(/)!",
      "",
      rule(),
      " Questions, problems, ideas: write to the MAVRINO developers' issue tracker",
      rule(),
  };
  // Padding goes by display width, not by bytes; a rule has far more bytes than columns, and its
  // size would suggest that it is already full.
  for (auto& r : rows) r = padToWidth(r, 80);
  return rows;
}

void showHelpScreen(Program& program) {
  Console& c = program.console;
  c.clearScreen();
  auto rows = helpScreenRows();
  // Screen rows count from 1 and the vector from 0, so row 24 shows `rows[23]`.
  for (int r = 1; r <= 24; ++r) {
    c.moveTo(r, 1);
    c.write(rows[static_cast<std::size_t>(r - 1)]);
  }
  c.setInverted();
  // Row 25 is fixed rather than taken from `bottomRow`, which keeps the prompt directly below the
  // text on a screen of 43 or 50 rows too. It exists in either case, as windowRows.cpp goes no
  // lower than 25 rows.
  c.moveTo(25, 1);
  c.write(std::string(80, ' '));
  c.moveTo(25, 2);
  c.write("Press any key to continue / [ESC] to return to DOS ");
  Key k = c.answerKey();
  // Escape leaves the program from here; another key goes on to the clean-up below.
  if (k == key::Escape) endProgram(program);
  // The prompt left the inverted pair set, so it is put back for whatever is drawn next.
  c.setNormal();
  c.clearScreen();
}

std::string usageLine() {
  // The line break is part of the text, so the line can be printed alone or have the list appended
  // directly.
  return "Usage: mavrino [switches] [FILE]\n";
}

std::string switchListText() {
  // The literals below are joined into one before the `+` applies, so each line has to bring its
  // own "\n"; without it two lines would run together. A new long option also needs an entry in
  // `unknownLongOption`, or it is reported as unknown.
  return usageLine() +
         "A full-screen reader for mail, news, HTML and text files.\n"
         "\n"
         "Switches begin with / or -:\n"
         "  /n            news and normal mail files, items end with a \".\" line (default)\n"
         "  /m            poor-format mail: items found by their From:/To:/Subject:/Date: lines\n"
         "  /h            HTML page, converted to text (or read as text without mark-up)\n"
         "  /s            a series of files read one after the other\n"
         "  /i            invert the screen colours\n"
         "  /c-FILE       read the configuration FILE at start\n"
         "  /c            read the default configuration file\n"
         "  /v-43, /v-50  use 43 or 50 screen rows when the terminal has them\n"
         "  /?            show the help screen\n"
         "  --index FILE  print the index of FILE (with /m for poor-format mail) and exit;\n"
         "                the lines are UTF-8, with control characters of the file\n"
         "                shown as on the screen (code page 437 glyphs, or \"?\")\n"
         "  --keytest     show what the keys of this terminal arrive as\n"
         "  --help        print this list and exit\n"
         "  --version     print the version and exit\n"
         "\n"
         "FILE may hold wildcards; a directory opens the directory browser.\n"
         "Keys: Alt+1 ... Alt+0 act as F1 ... F10 (F10 or h: the key help); in the viewer\n"
         "q quits, Space/b page, g/G top/end, j/k a row; the mouse wheel scrolls.\n"
         "Environment: MAVRINO_DRIVES (e.g. C=/,M=/home/me/mail), MAVRINO_PRINT_LPT1 ...,\n"
         "MAVRINO_HTMSTRIP, MAVRINO_FREE_MEMORY, MAVRINO_CHARSET, VISUAL / EDITOR.\n";
}

}  // namespace mavrino::program
