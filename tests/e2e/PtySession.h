// Runs the real mavrino in a pseudo-terminal and emulates the terminal
// with libvterm, so tests type real key sequences and read the screen,
// colours included.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

class PtySession {
 public:
  struct Options {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;  // added to a clean environment
    std::string cwd;                         // empty: the current directory
    int rows = 25;
    int columns = 80;
    std::string binary = {};   // empty: the program of this build tree
    std::string earlier = {};  // what the terminal shows before the program starts
  };

  explicit PtySession(const Options& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Sends raw bytes, or one key of the test notation (F1, C-PgDn, Enter, Esc,
  // Bksp, Up, …) as an xterm sends it; any other text is sent as it is.
  void sendRaw(const std::string& bytes);
  void key(const std::string& name);
  void keys(const std::vector<std::string>& names);

  // Reads output until the screen shows the text (true) or the time runs out.
  bool waitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads whatever output comes within the time.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));

  std::string row(int r) const;  // from 1, trailing blanks dropped
  std::string screenText() const;
  // Palette index of a cell's colours (-1 for the terminal's default) and reverse video.
  int foreground(int r, int c) const;
  int background(int r, int c) const;
  bool reverse(int r, int c) const;
  // The terminal's cursor as (row, column), from 1.
  std::pair<int, int> cursor() const;

  // Waits for the program to end; its exit status, or nothing on time-out.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void signal(int sig);
  // Whether the terminal is back in its normal (canonical, echoing) mode.
  bool terminalRestored() const;
  // Everything the program wrote to standard error goes to the terminal;
  // this is the raw output seen so far.
  const std::string& output() const { return output_; }

 private:
  void pump(std::chrono::milliseconds wait);

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  std::string output_;
};

// A directory removed with its contents when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};
