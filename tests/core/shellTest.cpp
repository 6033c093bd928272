#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/Printer.h"
#include "platform/Shell.h"
#include "platform/pendingWork.h"
#include "support/TestProgram.h"

namespace {

class ShellTest : public ProgramTest {};

// A name built to break out of a command: quotes, ";", "$(...)", blanks.
TEST_F(ShellTest, QuotedNamesRunExactlyOneCommandOnExactlyThatFile) {
  const std::string name = "it's; $(touch PWNED) `touch PWNED2` a  b\".txt";
  writeFile("C:\\" + name, "content");
  std::string log = host("C:\\log");
  // The "|" written by the second command shows that the quoted name ended where it should and the
  // rest of the line still ran.
  ShellResult r = runCommand(program, "cat " + shellQuote(host("C:\\" + name)) + " >> " +
                                          shellQuote(log) + "; printf '|' >> " + shellQuote(log));
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile("C:\\log"), "content|");
  EXPECT_FALSE(exists("C:\\PWNED"));
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
  EXPECT_FALSE(std::filesystem::exists("PWNED2"));
}

TEST_F(ShellTest, FailureToStartIsDetected) {
  // A shell reports a command it can't find with status 127; status 3 is the command's own and
  // means it did start.
  EXPECT_FALSE(shell.run("no-such-command-mavrino 2>/dev/null").started);
  ShellResult failed = shell.run("exit 3");
  EXPECT_TRUE(failed.started);
  EXPECT_EQ(failed.status, 3);
}

volatile std::sig_atomic_t interruptsSeen = 0;

// Ctrl+C while an editor runs reaches the whole foreground group: the
// editor decides what it means, the program waiting for it must live on.
TEST_F(ShellTest, AnInterruptWhileACommandRunsLeavesTheProgramRunning) {
  interruptsSeen = 0;
  auto before = std::signal(SIGINT, [](int) { interruptsSeen = interruptsSeen + 1; });
  // $PPID is the shell's parent, so the signal hits the waiting program itself. The counting
  // handler must not see it.
  ShellResult r = shell.run("kill -INT $PPID; exit 0");
  // signal returns the handler it replaces, so this both restores the old one and tells whether
  // run left SIGINT ignored.
  auto after = std::signal(SIGINT, before);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(interruptsSeen, 0);
  EXPECT_NE(after, SIG_IGN);
}

// A print command gets its input, output and error and no spare descriptor
// (the shell keeps its own at 10 and above).
TEST_F(ShellTest, APrintCommandInheritsNoStrayDescriptor) {
  // Descriptors already open before the run may be inherited from whatever started the tests, so
  // those are not held against runWithInput.
  std::set<int> ours;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
    ours.insert(std::stoi(e.path().filename().string()));
  std::string out = host("C:\\fds");
  ShellResult r = shell.runWithInput(
      "for f in /proc/$$/fd/*; do echo \"${f##*/}\"; done > " + shellQuote(out), "text\n");
  EXPECT_TRUE(r.started);
  std::istringstream listed(readFile("C:\\fds"));
  for (int fd; listed >> fd;) {
    if (fd > 2 && fd < 10) {
      EXPECT_TRUE(ours.count(fd)) << "descriptor " << fd;
    }
  }
}

TEST_F(ShellTest, PrintQueuesPipeToTheirCommandAndOtherDevicesAreFiles) {
  std::string out = host("C:\\printed");
  // The queue's command is found under the device name in capitals without its colon, so "lpt1"
  // and "LPT1:" share one entry.
  Printer p(fs, shell,
            Env{{"MAVRINO_PRINT_LPT1", "cat >> " + shellQuote(out)},
                {"MAVRINO_PRINT_COM2", "exit 1"},
                {"PATH", "/nonexistent"}});
  EXPECT_EQ(p.print("lpt1", "line one\n"), PrintStatus::Ok);
  EXPECT_EQ(p.print("LPT1:", "line two\n"), PrintStatus::Ok);
  EXPECT_EQ(readFile("C:\\printed"), "line one\nline two\n");
  // A command that exits with a failure counts as a printer that isn't ready.
  EXPECT_EQ(p.print("COM2:", "x"), PrintStatus::NotReady);
  writeFile("C:\\dev.txt", "old\n");
  EXPECT_EQ(p.print("C:\\dev.txt", "new\n"), PrintStatus::Ok);
  EXPECT_EQ(readFile("C:\\dev.txt"), "old\nnew\n");
  EXPECT_EQ(p.print("C:\\nodir\\x", "x"), PrintStatus::NotReady);
  EXPECT_EQ(Printer::queueName("prn"), "PRN");
  EXPECT_FALSE(Printer::queueName("LPT3").has_value());
}

// A command the program talks to (its output read, its input written) is
// noted for the ending signal from the start, not only once it is waited for:
// an ending signal while the talk goes on stops it too.
TEST_F(ShellTest, AnEndingSignalStopsACommandWhileItsOutputIsReadOrItsInputWritten) {
  struct Case {
    const char* name;
    std::function<ShellResult(const std::string&)> run;
  };
  std::string ignored;
  const std::string input(std::size_t{1} << 20, 'x');  // more than a pipe holds
  const Case cases[] = {
      {"output read", [&](const std::string& c) { return shell.runForOutput(c, ignored); }},
      {"messages read", [&](const std::string& c) { return shell.runCapturing(c, ignored); }},
      {"input written", [&](const std::string& c) { return shell.runWithInput(c, input); }},
  };
  const std::string pidFile = host("C:\\pid");
  for (const Case& c : cases) {
    std::filesystem::remove(pidFile);
    bool noted = false;
    std::thread ending([&] {
      const timespec tick{0, 10 * 1000 * 1000};
      for (int i = 0; i < 1000 && !noted; ++i) {
        noted = workPending();
        if (!noted) ::nanosleep(&tick, nullptr);
      }
      if (noted) {
        undoPendingWork();
        return;
      }
      // Not noted: end the command here so the test goes on.
      for (int i = 0; i < 1000 && !std::filesystem::exists(pidFile); ++i)
        ::nanosleep(&tick, nullptr);
      ::kill(std::stoi(readFile("C:\\pid")), SIGKILL);
    });
    static_cast<void>(c.run("echo $$ > " + shellQuote(pidFile) + "; exec sleep 30"));
    ending.join();
    EXPECT_TRUE(noted) << c.name;
    EXPECT_FALSE(workPending()) << c.name;
  }
}

}  // namespace
