// Screen tests of the viewer: a source on C: read and shown from item 1.
#pragma once
#include <string>

#include "support/TestProgram.h"

class ViewerTest : public ProgramTest {
 protected:
  explicit ViewerTest(int displayRows = 25) : ProgramTest(displayRows) {}
  void show(std::string_view bytes, std::initializer_list<std::string_view> keys = {}) {
    writeFile("C:\\MAIL\\NEWS.TXT", bytes);
    state.sourceName = "C:\\MAIL\\NEWS.TXT";
    press(keys);
    runFrom(Phase::Read);
  }
  // More keys for the viewer waiting in its key loop (a prompt cut off by
  // the end of the keys does not go on: start it again with show()).
  void then(std::initializer_list<std::string_view> keys) {
    press(keys);
    runFrom(program.phase);
  }
  static std::string numbered(int from, int to, std::string_view end = "\n") {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + std::string(end);
    return s;
  }
  // A source of n items, item k holding "item k".
  static std::string items(int n) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += "item " + std::to_string(k) + "\n.\n";
    return s;
  }
  int cursorRow() const { return console.cursorRow(); }
};
