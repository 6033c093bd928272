// What the console needs from a real terminal, and where keys come from.
// Tests use a scripted key source and no terminal at all.
#pragma once
#include <string>

namespace mavrino::core {

class Screen;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next key and returns it whole.
  virtual std::string readKey() = 0;
  // The next key if one is waiting, else the empty string.
  virtual std::string pollKey() = 0;
  // Waits at most `ms` milliseconds for a key; the empty string when none came.
  virtual std::string readKeyFor(int ms) = 0;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Brings the terminal up to date with the screen.
  virtual void present(const Screen& screen, int fgColour, int bgColour) = 0;
  virtual void bell() = 0;
  // The rows of the terminal's window; 0 when it has none.
  virtual int rows() const { return 0; }
  // Whether the terminal reports the mouse (the wheel and clicks).
  virtual void setMouse(bool) {}
  // Hands the terminal to another program and takes it back.
  // Leaving the screen shows the terminal's normal screen (for an editor);
  // else only the terminal's modes are handed over.
  virtual void suspend(bool leaveScreen) = 0;
  virtual void resume() = 0;
  // While work goes on in the background, a signal to end (SIGINT,
  // SIGTERM, SIGHUP) is only noted, so the program can stop that work
  // before it ends; endSignal is the signal noted, 0 for none.
  virtual void deferEndSignals(bool) {}
  virtual int endSignal() const { return 0; }
};

}  // namespace mavrino::core
