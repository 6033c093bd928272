// Screen tests of copy, print and edit: the mail fixture read through the
// real reading pass and shown in the viewer, keys typed in the notation.
#pragma once
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

class OutputTest : public ViewerTest {
 protected:
  // Three items of mail: CR LF line ends, a TAB, trailing blanks, a
  // Latin-1 byte, a line of 100 characters.
  static std::string mail() { return fixture("output-mail.txt"); }

  // Item k of a source whose items end with a "." line, as bytes.
  static std::string item(const std::string& bytes, int k) {
    std::size_t begin = 0;
    for (int i = 1; i < k; ++i) begin = bytes.find("\r\n.\r\n", begin) + 5;
    std::size_t end = bytes.find("\r\n.\r\n", begin);
    return bytes.substr(begin, end == std::string::npos ? std::string::npos : end + 5 - begin);
  }

  // Shows the mail and runs the keys, written as one notation string.
  void showMail(std::string_view keys) {
    writeMail();
    readMail(parseKeys(keys));
  }
  void writeMail() { writeFile("C:\\MAIL\\NEWS.TXT", mail()); }
  void readMail(const std::vector<std::string>& keys) {
    state.sourceName = "C:\\MAIL\\NEWS.TXT";
    keySource.add(keys);
    runFrom(Phase::Read);
  }
  // Keys in the notation, then a text typed character by character, then more keys.
  static std::vector<std::string> typing(std::string_view before, std::string_view text,
                                         std::string_view after) {
    std::vector<std::string> keys = parseKeys(before);
    for (char ch : text) keys.emplace_back(1, ch);
    for (auto& k : parseKeys(after)) keys.push_back(k);
    return keys;
  }
  void type(std::string_view keys) {
    keySource.add(parseKeys(keys));
    runFrom(program.phase);
  }
  // Keys that put the cursor on row r of the page.
  static std::string toRow(int r) {
    std::string keys = "C-Home";
    for (int i = 1; i < r; ++i) keys += " End";
    return keys;
  }
};

// Another Program on the same screen and keys, seeing the drives through
// its own file system or printer (a drive on /dev, a spooler command).
struct SecondProgram {
  SecondProgram(Console& console, std::map<char, std::string> drives, std::string cwd, Shell& shell,
                Env env)
      : fs(std::move(drives), std::move(cwd)),
        printer(fs, shell, env),
        program(console, fs, shell, printer, env) {}
  HostFs fs;
  Printer printer;
  Program program;
};
