// The real terminal: mirrors the Screen through ncursesw and decodes the
// terminal's key sequences into the program's key strings.
#pragma once
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Screen.h"
#include "core/Terminal.h"
#include "core/namespaces.h"

namespace mavrino::platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// Opens the terminal named by TERM for the program: nothing when it can
// run it, else why not (unknown, or it cannot move the cursor). The
// NcursesTerminal made next takes the opened terminal over; a refused
// terminal is left as it was.
std::optional<std::string> openTerminal();
// Gives back a terminal opened but not taken over (the program ends
// before it starts), as it was and with nothing written to it.
void closeUnusedTerminal();
// The size of the terminal on standard output, before anything is started.
std::optional<TerminalSize> queryTerminalSize();

class NcursesTerminal : public Terminal, public KeySource {
 public:
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  int rows() const override;
  void setMouse(bool on) override;

  void present(const Screen& screen, int fgColour, int bgColour) override;
  void bell() override;
  void suspend(bool leaveScreen) override;
  void resume() override;

  std::string readKey() override;
  std::string pollKey() override;
  std::string readKeyFor(int ms) override;
  void deferEndSignals(bool on) override;
  int endSignal() const override;

  // Leaves the terminal in its normal mode; safe to call more than once.
  void restore();

 private:
  std::optional<std::string> decode(int status, unsigned int wch);
  // The next input as get_wch gives it, but with characters put together
  // here: an invalid UTF-8 byte costs only itself. `delayMs` is the
  // caller's wait (-1 for none, 0 for no wait), set again afterwards.
  int nextInput(wint_t& wch, int delayMs);
  // The input and output modes the program runs in.
  void setModes();
  void setPairs(int fg, int bg);
  // A read that fails again and again: the terminal is gone.
  void noteFailure();
  std::optional<std::string> afterEscape();
  std::optional<std::string> mouseKey();

  const Screen* lastScreen_ = nullptr;
  std::vector<Cell> shown_;
  int fg_ = -1;
  int bg_ = -1;
  bool active_ = false;
  int failures_ = 0;
  bool utf8_ = true;
};

}  // namespace mavrino::platform
