#include "platform/NcursesTerminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <exception>

#include "core/keys.h"
#include "core/text.h"
#include "platform/pendingWork.h"

// term.h defines short macros ("columns", "lines") that clash with ordinary names.
#include <curses.h>
#include <term.h>

#include "core/namespaces.h"

namespace mavrino::platform {

#undef columns
#undef lines
#undef bell

namespace {

// The one terminal that signal handlers must be able to restore.
NcursesTerminal* activeTerminal = nullptr;

constexpr int keyCtrlHome = KEY_MAX + 1;
constexpr int keyCtrlEnd = KEY_MAX + 2;
constexpr int keyCtrlPgUp = KEY_MAX + 3;
constexpr int keyCtrlPgDn = KEY_MAX + 4;
constexpr int keyHomeAlt = KEY_MAX + 5;
constexpr int keyEndAlt = KEY_MAX + 6;
// A byte typed that starts or goes on no UTF-8 character, carried as a
// value no character has (a low surrogate) until it becomes its key.
constexpr wint_t strayByte = 0xDC00;
// How long the rest of a character's bytes may take to arrive.
constexpr int continuationMs = 30;

// While work goes on in the background a signal to end is noted for the
// program, which stops that work first; a second one ends it at once.
volatile std::sig_atomic_t endDeferred = 0;
volatile std::sig_atomic_t endNoted = 0;

// A write under way is undone and a running child stopped first.
void restoreAndDie(int sig) {
  undoPendingWork();
  if (activeTerminal != nullptr) activeTerminal->restore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void endOrNote(int sig) {
  if (endDeferred != 0 && endNoted == 0 && !workPending()) {
    endNoted = sig;
    return;
  }
  restoreAndDie(sig);
}

// Set by SIGCONT: after Ctrl+Z and fg the terminal modes are set again.
volatile std::sig_atomic_t continued = 0;
// The terminal's keypad-transmit sequence, sent by the handler itself: the
// first key after fg may already be on its way.
char keypadTransmit[64] = {};

void noteContinued(int) {
  continued = 1;
  if (keypadTransmit[0] != '\0') {
    std::size_t n = 0;
    while (n < sizeof keypadTransmit && keypadTransmit[n] != '\0') ++n;
    ssize_t written = ::write(STDOUT_FILENO, keypadTransmit, n);
    (void)written;
  }
}

void installHandlers() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, endOrNote);
  // No restart: a read waiting for a key returns, and the modes are set.
  struct sigaction onContinue {};
  onContinue.sa_handler = noteContinued;
  sigemptyset(&onContinue.sa_mask);
  sigaction(SIGCONT, &onContinue, nullptr);
  for (int sig : {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
    std::signal(sig, restoreAndDie);
  std::set_terminate([] {
    if (activeTerminal != nullptr) activeTerminal->restore();
    std::abort();
  });
}

// PC colour numbers to curses colours (the bright half needs 16 colours).
int cursesColour(int pc) {
  static const int base[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  int c = base[pc & 7];
  if ((pc & 8) != 0 && COLORS >= 16) c += 8;
  return c;
}

void defineSequence(const char* capability, const char* fallback, int code) {
  const char* seq = tigetstr(capability);
  if (seq != nullptr && seq != reinterpret_cast<const char*>(-1)) define_key(seq, code);
  if (fallback != nullptr) define_key(fallback, code);
}

// The mouse events the screens take: the wheel, a click and a double click.
constexpr mmask_t mouseEvents =
    BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED;

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  std::string name = codeset != nullptr ? codeset : "";
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name == "utf-8" || name == "utf8";
}

// A character the locale of a terminal that is not UTF-8 cannot show is
// shown as "?", never as bytes the terminal would take for others.
wchar_t shownInLocale(char32_t ch, bool utf8) {
  if (utf8 || ch < 0x80) return static_cast<wchar_t>(ch);
  char buf[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(buf, static_cast<wchar_t>(ch), &state) == static_cast<std::size_t>(-1)
             ? L'?'
             : static_cast<wchar_t>(ch);
}

}  // namespace

namespace {

// The screen openTerminal made, until the NcursesTerminal takes it over,
// and the terminal's modes from before it.
SCREEN* openedScreen = nullptr;
termios modesBefore{};

}  // namespace

std::optional<std::string> openTerminal() {
  const char* term = std::getenv("TERM");
  const std::string name = term != nullptr && *term != '\0' ? term : "(none)";
  if (term == nullptr || *term == '\0') return "the terminal type TERM=" + name + " is not known";
  // Only the character type comes from the locale: it says how the
  // terminal shows text, and ncurses reads it when the screen is made. The
  // texts are the program's own English, and its numbers keep their point;
  // the other categories' files are not read.
  std::setlocale(LC_CTYPE, "");
  // The screen is made here, once, so that the terminal's description is
  // read once. ncurses changes the terminal's modes at once but writes
  // nothing until the first screen: a refused terminal gets its modes back
  // and sees no output.
  ::tcgetattr(STDOUT_FILENO, &modesBefore);
  SCREEN* screen = newterm(term, stdout, stdin);
  if (screen == nullptr) return "the terminal type TERM=" + name + " is not known";
  openedScreen = screen;
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    closeUnusedTerminal();
    return "the terminal TERM=" + name + " cannot move the cursor";
  }
  return std::nullopt;
}

void closeUnusedTerminal() {
  if (openedScreen == nullptr) return;
  // Not endwin or delscreen: they would send what ncurses holds for the
  // first screen (the alternate screen, the keypad mode).
  ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &modesBefore);
  openedScreen = nullptr;
}

std::optional<TerminalSize> queryTerminalSize() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) return std::nullopt;
  return TerminalSize{ws.ws_row, ws.ws_col};
}

NcursesTerminal::NcursesTerminal() {
  if (openedScreen == nullptr) {
    std::setlocale(LC_CTYPE, "");
    initscr();
  } else {
    // What initscr does after making the screen.
    openedScreen = nullptr;
    def_prog_mode();
  }
  utf8_ = localeIsUtf8();
  // The first refresh enters the terminal's alternate screen; endwin
  // leaves it, and the terminal's earlier contents come back.
  activeTerminal = this;
  active_ = true;
  installHandlers();
  setModes();
  set_escdelay(25);
  if (has_colors()) {
    start_color();
    use_default_colors();  // also keeps endwin from clearing the bottom row
  }
  defineSequence("kHOM5", "\x1b[1;5H", keyCtrlHome);
  defineSequence("kEND5", "\x1b[1;5F", keyCtrlEnd);
  defineSequence("kPRV5", "\x1b[5;5~", keyCtrlPgUp);
  defineSequence("kNXT5", "\x1b[6;5~", keyCtrlPgDn);
  define_key("\x1b[1~", keyHomeAlt);
  define_key("\x1b[7~", keyHomeAlt);
  define_key("\x1b[4~", keyEndAlt);
  define_key("\x1b[8~", keyEndAlt);
}

void NcursesTerminal::setMouse(bool on) {
  mousemask(on ? mouseEvents : 0, nullptr);
}

NcursesTerminal::~NcursesTerminal() {
  restore();
}

void NcursesTerminal::restore() {
  if (!active_) return;
  active_ = false;
  endwin();
  if (activeTerminal == this) activeTerminal = nullptr;
}

int NcursesTerminal::rows() const {
  return LINES;
}

void NcursesTerminal::setPairs(int fg, int bg) {
  fg_ = fg;
  bg_ = bg;
  if (!has_colors()) return;
  init_pair(1, static_cast<short>(cursesColour(fg)), static_cast<short>(cursesColour(bg)));
  init_pair(2, static_cast<short>(cursesColour(bg)), static_cast<short>(cursesColour(fg)));
  shown_.clear();
}

void NcursesTerminal::present(const Screen& screen, int fgColour, int bgColour) {
  if (fgColour != fg_ || bgColour != bg_) setPairs(fgColour, bgColour);
  if (lastScreen_ != &screen || shown_.size() != static_cast<std::size_t>(screen.rows() * 80)) {
    shown_.assign(static_cast<std::size_t>(screen.rows() * 80), Cell{U'\xFFFF', false});
    lastScreen_ = &screen;
  }
  int rows = std::min(screen.rows(), LINES);
  int cols = std::min(Screen::columns, COLS);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const Cell& cell = screen.cell(r, c);
      Cell& was = shown_[static_cast<std::size_t>((r - 1) * 80 + (c - 1))];
      if (cell == was) continue;
      was = cell;
      // The right half of a wide character; a blank where the locale
      // shows the character as "?", one column wide.
      const bool rightHalf = cell.ch == 0;
      if (rightHalf && (utf8_ || c == 1 || shownInLocale(screen.cell(r, c - 1).ch, false) != L'?'))
        continue;
      wchar_t text[2] = {rightHalf ? L' ' : shownInLocale(cell.ch, utf8_), 0};
      attr_t attr = cell.inverted && !has_colors() ? A_REVERSE : A_NORMAL;
      cchar_t cc;
      setcchar(&cc, text, attr, static_cast<short>(cell.inverted ? 2 : 1), nullptr);
      mvadd_wch(r - 1, c - 1, &cc);
    }
  }
  int cr = std::min(screen.cursorRow, rows);
  int cc = std::min(screen.cursorColumn, cols);
  move(cr - 1, cc - 1);
  refresh();
}

void NcursesTerminal::bell() {
  ::beep();
}

void NcursesTerminal::suspend(bool leaveScreen) {
  def_prog_mode();
  if (leaveScreen)
    endwin();
  else
    reset_shell_mode();
}

void NcursesTerminal::resume() {
  reset_prog_mode();
  clearok(curscr, TRUE);
  shown_.clear();
  refresh();
}

std::optional<std::string> NcursesTerminal::decode(int status, unsigned int wch) {
  if (status == KEY_CODE_YES) {
    int k = static_cast<int>(wch);
    if (k >= KEY_F(1) && k <= KEY_F(10)) return key::function(k - KEY_F(1) + 1).bytes();
    switch (k) {
      case KEY_HOME:
      case keyHomeAlt: return key::Home.bytes();
      case KEY_END:
      case keyEndAlt: return key::End.bytes();
      case KEY_UP: return key::Up.bytes();
      case KEY_DOWN: return key::Down.bytes();
      case KEY_LEFT: return key::Left.bytes();
      case KEY_RIGHT: return key::Right.bytes();
      case KEY_PPAGE: return key::PgUp.bytes();
      case KEY_NPAGE: return key::PgDn.bytes();
      case KEY_DC: return key::Del.bytes();
      case keyCtrlHome: return key::CtrlHome.bytes();
      case keyCtrlEnd: return key::CtrlEnd.bytes();
      case keyCtrlPgUp: return key::CtrlPgUp.bytes();
      case keyCtrlPgDn: return key::CtrlPgDn.bytes();
      case KEY_BACKSPACE: return key::Backspace.bytes();
      case KEY_ENTER: return key::Enter.bytes();
      case KEY_RESIZE:
        clearok(curscr, TRUE);
        shown_.clear();
        if (lastScreen_ != nullptr) present(*lastScreen_, fg_, bg_);
        return Key::resize(LINES).bytes();
      case KEY_MOUSE: return mouseKey();
      default: return std::nullopt;
    }
  }
  if (wch == 27) return afterEscape();
  // Ctrl+@ is NUL, which the PC gives as the extended key 3.
  if (wch == 0) return key::CtrlAt.bytes();
  if (wch == 127 || wch == 8) return key::Backspace.bytes();
  if (wch == '\n' || wch == static_cast<unsigned>(key::Enter.first())) return key::Enter.bytes();
  // A byte that is no part of a UTF-8 character is a key of its own.
  if (wch >= strayByte && wch <= strayByte + 0xFF)
    return std::string(1, static_cast<char>(wch - strayByte));
  std::string out;
  appendUtf8(out, static_cast<char32_t>(wch));
  return out;
}

// A mouse event as the screens take it; nothing for other buttons.
std::optional<std::string> NcursesTerminal::mouseKey() {
  MEVENT event{};
  if (getmouse(&event) != OK) return std::nullopt;
  Key::Mouse action = Key::Mouse::None;
  if ((event.bstate & BUTTON4_PRESSED) != 0) action = Key::Mouse::WheelUp;
  if ((event.bstate & BUTTON5_PRESSED) != 0) action = Key::Mouse::WheelDown;
  if ((event.bstate & BUTTON1_CLICKED) != 0) action = Key::Mouse::Click;
  if ((event.bstate & BUTTON1_DOUBLE_CLICKED) != 0) action = Key::Mouse::DoubleClick;
  if (action == Key::Mouse::None) return std::nullopt;
  return Key::mouse(action, event.y + 1, event.x + 1).bytes();
}

// Escape came. Alone it is Escape; with a digit at once behind it (Alt+1 to
// Alt+0, which the terminal sends as Escape and the digit) it is F1 to F10;
// an Escape sequence the terminal description does not know ("ESC [ ..."
// or "ESC O ..." up to its final byte) and Escape with any other key at
// once behind it are dropped. A second Escape behind it is a key of its own.
std::optional<std::string> NcursesTerminal::afterEscape() {
  const bool polling = is_nodelay(stdscr);
  nodelay(stdscr, TRUE);
  wint_t next = 0;
  int status = get_wch(&next);
  std::optional<std::string> result;
  if (status == ERR) {
    result = key::Escape.bytes();
  } else if (status == KEY_CODE_YES) {
    // Escape and a key the description knows: Alt with that key, dropped.
  } else if (next == 27) {
    unget_wch(next);
    result = key::Escape.bytes();
  } else if (next >= '0' && next <= '9') {
    result = key::function(next == '0' ? 10 : static_cast<int>(next - '0')).bytes();
  } else if (next == '[' || next == 'O') {
    // Parameters and intermediates, then one final byte from 0x40 to 0x7E.
    wint_t ch = 0;
    while (get_wch(&ch) == OK && !(ch >= 0x40 && ch <= 0x7E)) {
    }
  }
  nodelay(stdscr, polling ? TRUE : FALSE);
  return result;
}

void NcursesTerminal::setModes() {
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  const char* transmit = tigetstr("smkx");
  if (transmit != nullptr && transmit != reinterpret_cast<const char*>(-1)) {
    putp(transmit);
    std::snprintf(keypadTransmit, sizeof keypadTransmit, "%s", transmit);
  }
  curs_set(2);
}

int NcursesTerminal::nextInput(wint_t& wch, int delayMs) {
  if (continued != 0) {
    // Back from Ctrl+Z: every mode again, and the whole screen redrawn.
    continued = 0;
    reset_prog_mode();
    setModes();
    clearok(curscr, TRUE);
    shown_.clear();
    if (lastScreen_ != nullptr) present(*lastScreen_, fg_, bg_);
    timeout(delayMs);
  }
  int c = wgetch(stdscr);
  if (c == ERR && continued != 0) return nextInput(wch, delayMs);
  if (c == ERR) return ERR;
  if (c >= KEY_MIN) {
    wch = static_cast<wint_t>(c);
    return KEY_CODE_YES;
  }
  auto lead = static_cast<unsigned char>(c);
  wch = lead;
  if (lead < 0x80) return OK;
  // The bytes of one character come together; a byte that does not go on
  // it is left for the next key.
  std::string bytes(1, static_cast<char>(lead));
  const std::size_t length = lead >= 0xC2 ? utf8SequenceLength(lead) : 1;
  if (length > 1) {
    timeout(continuationMs);
    while (bytes.size() < length) {
      int next = wgetch(stdscr);
      if (next == ERR) break;
      if (next >= KEY_MIN || (next & 0xC0) != 0x80) {
        ungetch(next);
        break;
      }
      bytes += static_cast<char>(next);
    }
    timeout(delayMs);
  }
  std::u32string points = bytes.size() == length && isValidUtf8(bytes)
                              ? decodeForDisplay(bytes, Charset::Utf8)
                              : std::u32string();
  if (points.size() == 1 && bytes.size() > 1) {
    std::size_t i = 0;
    char32_t cp = 0;
    // The code point itself, not the glyph the screen would show.
    for (unsigned char b : bytes) cp = i++ == 0 ? (b & (0x7F >> length)) : (cp << 6) | (b & 0x3F);
    wch = static_cast<wint_t>(cp);
    return OK;
  }
  // Not a character: the lead byte alone, and the bytes taken after it again.
  for (std::size_t i = bytes.size(); i > 1; --i) ungetch(static_cast<unsigned char>(bytes[i - 1]));
  wch = strayByte + lead;
  return OK;
}

// A signal noted while the work went on ends the program now that it has stopped.
void NcursesTerminal::deferEndSignals(bool on) {
  endDeferred = on ? 1 : 0;
  if (!on && endNoted != 0) restoreAndDie(endNoted);
}

int NcursesTerminal::endSignal() const {
  return endNoted;
}

void NcursesTerminal::noteFailure() {
  if (++failures_ <= 100) return;
  restore();
  std::_Exit(1);
}

std::string NcursesTerminal::readKey() {
  for (;;) {
    wint_t wch = 0;
    int status = nextInput(wch, -1);
    if (status == ERR) {
      // A blocking read only fails again and again when the terminal is gone.
      noteFailure();
      continue;
    }
    failures_ = 0;
    if (auto k = decode(status, wch)) return *k;
  }
}

std::string NcursesTerminal::readKeyFor(int ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  std::string result;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    timeout(static_cast<int>(left.count()));
    wint_t wch = 0;
    int status = nextInput(wch, static_cast<int>(left.count()));
    if (status == ERR) {
      // A time-out takes its time; a read that fails at once, again and
      // again, means the terminal is gone.
      if (Clock::now() + std::chrono::milliseconds(2) < end) noteFailure();
      break;
    }
    failures_ = 0;
    if (auto k = decode(status, wch)) {
      result = *k;
      break;
    }
  }
  timeout(-1);
  return result;
}

std::string NcursesTerminal::pollKey() {
  nodelay(stdscr, TRUE);
  std::string result;
  for (;;) {
    wint_t wch = 0;
    int status = nextInput(wch, 0);
    if (status == ERR) break;
    if (auto k = decode(status, wch)) {
      result = *k;
      break;
    }
  }
  nodelay(stdscr, FALSE);
  return result;
}

}  // namespace mavrino::platform
