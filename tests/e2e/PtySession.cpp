/*
 * Runs a program as the child of a pseudo-terminal and plays the terminal on the other end, with
 * libvterm keeping the screen. Bytes the program writes go through pump() into both the raw log
 * and the emulator; keys go the other way through sendRaw(). Nothing is read in the background, so
 * the screen advances only while a call that pumps is running, such as settle(), waitFor() or
 * waitExit(). The second class gives a test a temporary directory of its own.
 */
#include "PtySession.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/namespaces.h"
#include "core/text.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// Cursor keys use the ESC O form; those with Ctrl or Alt carry a modifier number, 5 or 3. Escape
// followed by a digit is written as two literals because "\x1b1" would be read as one longer hex
// escape.
const std::map<std::string, std::string>& xtermKeys() {
  static const std::map<std::string, std::string> table = {
      {"F1", "\x1bOP"},
      {"F2", "\x1bOQ"},
      {"F3", "\x1bOR"},
      {"F4", "\x1bOS"},
      {"F5", "\x1b[15~"},
      {"F6", "\x1b[17~"},
      {"F7", "\x1b[18~"},
      {"F8", "\x1b[19~"},
      {"F9", "\x1b[20~"},
      {"F10", "\x1b[21~"},
      {"Up", "\x1bOA"},
      {"Down", "\x1bOB"},
      {"Right", "\x1bOC"},
      {"Left", "\x1bOD"},
      {"Home", "\x1bOH"},
      {"End", "\x1bOF"},
      {"PgUp", "\x1b[5~"},
      {"PgDn", "\x1b[6~"},
      {"Del", "\x1b[3~"},
      {"C-Home", "\x1b[1;5H"},
      {"C-End", "\x1b[1;5F"},
      {"C-PgUp", "\x1b[5;5~"},
      {"C-PgDn", "\x1b[6;5~"},
      {"Enter", "\r"},
      {"Esc", "\x1b"},
      {"Bksp", "\x7f"},
      {"Tab", "\t"},
      {"A-1",
       "\x1b"
       "1"},
      {"A-6",
       "\x1b"
       "6"},
      {"A-0",
       "\x1b"
       "0"},
      {"A-Up", "\x1b[1;3A"},
  };
  return table;
}

// The default test comes first because a default colour can also carry an index. A direct RGB
// colour gives -2, which matches no palette index.
int paletteIndex(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

}  // namespace

PtySession::PtySession(const Options& o) : rows_(o.rows), columns_(o.columns) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(o.rows);
  ws.ws_col = static_cast<unsigned short>(o.columns);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // The child leaves with _exit so that it does not run the test process's exit handlers or
    // flush its copied buffers. A test sees 126 for a bad directory and 127 for a failed execv.
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
    clearenv();
    setenv("TERM", "xterm-256color", 1);
    setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("HOME", o.cwd.empty() ? "/tmp" : o.cwd.c_str(), 1);
    // Set last, so a test can replace the defaults above, TERM and HOME included.
    for (const auto& [k, v] : o.env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    std::string binary = o.binary.empty() ? MAVRINO_BINARY : o.binary;
    argv.push_back(binary.data());
    // argv holds pointers into binary and args, so both must stay alive and unchanged until execv.
    std::vector<std::string> args = o.args;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // Without this the read loop in pump() would block once the output is drained.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  vt_ = vterm_new(o.rows, o.columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // The alternate screen a program may draw on, as xterm has it.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // Goes to the emulator alone, not into output(). What the child has already written waits in the
  // pseudo-terminal until the first pump, so this text is drawn first.
  if (!o.earlier.empty()) vterm_input_write(vt_, o.earlier.data(), o.earlier.size());
}

PtySession::~PtySession() {
  // A set status means waitExit() has already reaped the child, and its pid may belong to another
  // process by now.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

// Waits at most the given time for the first output, then takes all that is ready.
void PtySession::pump(std::chrono::milliseconds wait) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
  char buffer[8192];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    output_.append(buffer, static_cast<std::size_t>(n));
    vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
  }
  // Answers the terminal owes the program (cursor reports and the like).
  char reply[256];
  while (std::size_t n = vterm_output_read(vt_, reply, sizeof reply)) {
    if (write(master_, reply, n) < 0) break;
  }
}

void PtySession::sendRaw(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    // The program's input is full. Reading its output meanwhile lets it go on if it is itself
    // stuck writing.
    if (n < 0 && errno == EAGAIN) {
      pump(std::chrono::milliseconds(10));
      continue;
    }
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

void PtySession::key(const std::string& name) {
  auto it = xtermKeys().find(name);
  sendRaw(it != xtermKeys().end() ? it->second : name);
  // A lone Escape needs a moment so it is not read as the start of a sequence.
  settle(std::chrono::milliseconds(name == "Esc" ? 120 : 60));
}

void PtySession::keys(const std::vector<std::string>& names) {
  for (const auto& n : names) key(n);
}

// Looks before it checks the clock, so text already on the screen succeeds at once, even when it
// was left by an earlier step.
bool PtySession::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (screenText().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    pump(std::chrono::milliseconds(20));
  }
}

// Lasts the full time even if output stops sooner.
void PtySession::settle(std::chrono::milliseconds quiet) {
  auto until = std::chrono::steady_clock::now() + quiet;
  while (std::chrono::steady_clock::now() < until) pump(std::chrono::milliseconds(10));
}

std::string PtySession::row(int r) const {
  std::string out;
  for (int c = 0; c < columns_; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r - 1, c}, &cell);
    if (cell.chars[0] == 0) {
      if (cell.width != 0) out += ' ';
      continue;
    }
    // A cell holds a base character and its combining marks.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      appendUtf8(out, static_cast<char32_t>(cell.chars[i]));
    // Skips the second cell of a wide character: "日本x" is read from cells 0, 2 and 4.
    if (cell.width == 2) ++c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string PtySession::screenText() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += row(r) + "\n";
  return out;
}

int PtySession::foreground(int r, int c) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
  return paletteIndex(cell.fg);
}

int PtySession::background(int r, int c) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
  return paletteIndex(cell.bg);
}

// Reverse video is a flag of its own; foreground() and background() return the colours unswapped.
bool PtySession::reverse(int r, int c) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
  return cell.attrs.reverse != 0;
}

std::pair<int, int> PtySession::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Pumping before each check keeps a program with much to print from blocking on a full
    // terminal and never ending.
    pump(std::chrono::milliseconds(20));
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) {
      // Collects the last output written before the end.
      pump(std::chrono::milliseconds(20));
      // Death by a signal is reported as a shell does: SIGTERM, 15, gives 143.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
  }
}

// Reaches the program's own process only, unlike a Ctrl+C byte sent through the terminal. Use it
// before waitExit() has returned a status.
void PtySession::signal(int sig) {
  kill(pid_, sig);
}

bool PtySession::terminalRestored() const {
  termios t{};
  if (tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

ScratchDir::ScratchDir() {
  // mkdtemp replaces the X's in place, so path_ is taken afterwards.
  std::string templ = (std::filesystem::temp_directory_path() / "mavrino-e2e-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure without throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A missing file reads as an empty string, so a test can poll for a file until it has content.
std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
