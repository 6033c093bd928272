// Times a program from its start in an 80x25 pseudo-terminal to the moment
// the emulated screen (libvterm) first shows a text: the wait a user sees
// after pressing Enter. Runs the command RUNS times and prints every time
// and the median, in milliseconds, and the highest peak of resident memory
// at that moment, on one line:
//   firstScreen [--enter-at PROMPT [--then KEYS]] RUNS TEXT COMMAND [ARGS...]
// With --enter-at, the clock starts when Enter is typed at the prompt, once
// the screen shows it; --then types KEYS (bytes, as the terminal sends
// them) right after Enter, to wait in the terminal until the program reads
// them. The program is killed once the text is there (or
// after 60 s).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string screenText(VTermScreen* screen, int rows, int columns) {
  std::string text;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
      char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      text += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    text += '\n';
  }
  return text;
}

// The peak resident memory of a running process, in MB (0 when unknown).
double peakMegabytes(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb / 1024.0;
}

double lastPeak = 0;   // of the last run, when its text came
std::string thenKeys;  // typed right after Enter

// Milliseconds to the text, or -1 when it never came.
double oneRun(const std::string& prompt, const std::string& wanted, char** argv) {
  constexpr int rows = 25;
  constexpr int columns = 80;
  winsize ws{};
  ws.ws_row = rows;
  ws.ws_col = columns;
  int master = -1;
  auto start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execvp(argv[0], argv);
    _exit(127);
  }
  VTerm* vt = vterm_new(rows, columns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  double ms = -1;
  auto until = start + std::chrono::seconds(60);
  char buffer[65536];
  bool waitingForPrompt = !prompt.empty();
  while (Clock::now() < until) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    vterm_input_write(vt, buffer, static_cast<std::size_t>(n));
    char reply[256];
    while (std::size_t k = vterm_output_read(vt, reply, sizeof reply)) {
      if (write(master, reply, k) < 0) break;
    }
    std::string shown = screenText(screen, rows, columns);
    if (waitingForPrompt) {
      if (shown.find(prompt) == std::string::npos) continue;
      waitingForPrompt = false;
      start = Clock::now();
      if (write(master, "\r", 1) != 1) break;
      if (!thenKeys.empty() &&
          write(master, thenKeys.data(), thenKeys.size()) != static_cast<ssize_t>(thenKeys.size()))
        break;
      continue;
    }
    if (shown.find(wanted) != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      lastPeak = peakMegabytes(pid);
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  vterm_free(vt);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::string prompt;
  if (argc > 2 && std::string(argv[1]) == "--enter-at") {
    prompt = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc > 2 && !prompt.empty() && std::string(argv[1]) == "--then") {
    thenKeys = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: firstScreen [--enter-at PROMPT [--then KEYS]] RUNS TEXT COMMAND "
                 "[ARGS...]\n");
    return 2;
  }
  int runs = std::max(1, std::atoi(argv[1]));
  std::string wanted = argv[2];
  std::vector<double> times;
  double peak = 0;
  for (int i = 0; i < runs; ++i) {
    double ms = oneRun(prompt, wanted, argv + 3);
    if (ms < 0) {
      std::fprintf(stderr, "firstScreen: \"%s\" never shown by %s\n", wanted.c_str(), argv[3]);
      return 1;
    }
    times.push_back(ms);
    peak = std::max(peak, lastPeak);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("median %.2f ms (runs:", sorted[sorted.size() / 2]);
  for (double t : times) std::printf(" %.2f", t);
  std::printf(") peak %.1f MB\n", peak);
  return 0;
}
