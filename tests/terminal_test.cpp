// The standard output console as a real terminal and a real pipe receive it, and the real
// binary on a terminal: glyphs for the bytes of a posted address, and the stop key (Ctrl+C).
#if !defined(_WIN32)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/lines.h"

namespace {

const std::string kClear = "\x1b[H\x1b[2J";

/// Runs the probe with `args` in the environment `locale`; returns at once in the child.
[[noreturn]] void exec_probe(const std::vector<std::string>& args, const char* locale) {
  std::vector<char*> argv = {const_cast<char*>(QUORVANE_CONSOLE_PROBE)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::setenv("LC_ALL", locale, 1);
  ::execv(argv[0], argv.data());
  quorvane::testing::fail_setup_on_output(127, std::string("cannot start ") + argv[0]);
}

/// Everything `fd` gives until its end (a pseudo-terminal's master ends with EIO).
std::string read_all(int fd) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      bytes.append(chunk, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;
    }
  }
}

/// The exit status of `pid`, or -1 when it did not exit normally.
int wait_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The bytes a terminal `width` columns wide receives from the probe. The terminal turns
/// each "\n" into "\r\n".
std::string through_terminal(int width, const std::vector<std::string>& args,
                             const char* locale = "C.UTF-8") {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(width);
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) exec_probe(args, locale);
  if (pid < 0) ADD_FAILURE() << "forkpty failed";
  if (pid < 0) return {};
  std::string bytes = read_all(master);
  ::close(master);
  EXPECT_EQ(wait_exit(pid), 0);
  return bytes;
}

/// Runs the probe with standard output on a pipe; `read` false closes the reading end
/// first, so every write fails. Returns what came through and sets `status`.
std::string through_pipe(const std::vector<std::string>& args, bool read, int& status) {
  int fds[2];
  if (::pipe(fds) != 0) ADD_FAILURE() << "pipe failed";
  if (!read) ::close(fds[0]);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_IGN);  // as the program itself runs
    ::dup2(fds[1], 1);
    exec_probe(args, "C.UTF-8");
  }
  ::close(fds[1]);
  std::string bytes = read ? read_all(fds[0]) : std::string();
  if (read) ::close(fds[0]);
  status = wait_exit(pid);
  return bytes;
}

TEST(TerminalConsole, ClearsWrapsAtTheWindowWidthAndShowsGlyphs) {
  std::string bytes = through_terminal(
      20, {"--clear", "0123456789", "abcdefghijk", "--end", "x\x1b[31my", "--end"});
  EXPECT_EQ(bytes, kClear + "0123456789\r\nabcdefghijk\r\nx←[31my\r\n");
  EXPECT_EQ(bytes.find("\x1b[", kClear.size()), std::string::npos);  // none but the clear
}

// A window resized during the run: items wrap at its new width from the next line on.
TEST(TerminalConsole, FollowsAResizedWindowFromTheNextLineOn) {
  const std::string b(15, 'b'), c(15, 'c');
  EXPECT_EQ(through_terminal(80, {"a", "--resize=20", b, c, "--end", b, c, "--end"}),
            "a" + b + c + "\r\n" + b + "\r\n" + c + "\r\n");
}

// A terminal that gives no width (0 columns) is taken as 80 wide.
TEST(TerminalConsole, ATerminalOfNoWidthIsTakenAsEightyColumns) {
  const std::string a(50, 'a'), b(50, 'b');
  EXPECT_EQ(through_terminal(0, {a, b, "--end"}), a + "\r\n" + b + "\r\n");
}

TEST(TerminalConsole, ShowsQuestionMarksWithoutAUtf8Locale) {
  EXPECT_EQ(through_terminal(80, {"a\x1b\x80z", "--end"}, "C"), "a??z\r\n");
}

TEST(StreamConsole, PassesBytesUnchangedToAPipe) {
  std::string item = "x\x1b[31m\x80\t\x0c" + std::string(30, 'y');
  int status = -1;
  std::string bytes = through_pipe({"--clear", item, "--end", "a", "b", "--end"}, true, status);
  EXPECT_EQ(bytes, item + "\nab\n");
  EXPECT_EQ(status, 0);
}

TEST(StreamConsole, AClosedPipeDoesNotEndTheRun) {
  std::vector<std::string> args;
  for (int i = 0; i < 2000; ++i) {
    args.push_back(std::string(100, 'z'));
    args.push_back("--end");
  }
  int status = -1;
  through_pipe(args, false, status);
  EXPECT_EQ(status, 0);
}

// ---- The real binary on a terminal ----------------------------------------------------------

using quorvane::testing::AreaBuilder;
using quorvane::testing::banner_console;
using quorvane::testing::banner_file;
using quorvane::testing::fail_setup_on_output;
using quorvane::testing::read_file;
using quorvane::testing::TempDir;
using quorvane::testing::write_script;

/// A program on a pseudo-terminal 80 columns wide, started in `dir` with `extra_env` added
/// to the environment (LC_ALL=C.UTF-8 first). The terminal neither echoes what is typed nor
/// drops the output waiting to be read when Ctrl+C is typed, so that the screen holds all the
/// program wrote.
class Terminal {
 public:
  Terminal(const std::string& dir, const std::vector<std::string>& args,
           const std::vector<std::string>& extra_env) {
    std::vector<std::string> env = {"LC_ALL=C.UTF-8"};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      for (std::string& entry : env) ::putenv(entry.data());
      if (::chdir(dir.c_str()) != 0) fail_setup_on_output(126, "cannot enter " + dir);
      ::execv(argv[0], argv.data());
      fail_setup_on_output(127, std::string("cannot start ") + argv[0]);
    }
    if (pid_ < 0) ADD_FAILURE() << "forkpty failed";
    termios modes{};
    ::tcgetattr(master_, &modes);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    modes.c_lflag |= NOFLSH;
    ::tcsetattr(master_, TCSANOW, &modes);
  }
  ~Terminal() {
    if (master_ >= 0) ::close(master_);
    if (pid_ > 0) finish();
  }

  /// Reads until the screen holds `text`; false when the output ends first.
  bool read_until(const std::string& text) {
    while (screen_.find(text) == std::string::npos) {
      if (!read_some()) return false;
    }
    return true;
  }
  /// Types `key` on the keyboard.
  void type(char key) { ASSERT_EQ(::write(master_, &key, 1), 1); }
  /// Reads to the end of the output and waits for the program; gives its wait status.
  int finish() {
    while (read_some()) {
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }
  /// What the terminal received, with each "\r\n" read as "\n".
  std::string screen() const { return quorvane::testing::on_console(screen_); }

 private:
  bool read_some() {
    char chunk[4096];
    for (;;) {
      ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n > 0) {
        screen_.append(chunk, static_cast<std::size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      return false;  // a pseudo-terminal's master ends with EIO
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string screen_;
};

bool ended_by_stop_key(int status) {
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
}

TEST(TerminalRun, AnEscapeInAPostedAddressIsShownAsItsGlyph) {
  TempDir dir;
  AreaBuilder().gateway_post("Al @1:2/3\x1b[2J Fido\r").write(dir.path(), "AREA1");
  Terminal terminal(dir.path(), {QUORVANE_BINARY, "AREA1.DAT"}, {});
  int status = terminal.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string line = "Fido       Node 1:2/3\x1b[2J       1 Posts";
  std::string glyphs = "Fido       Node 1:2/3\u2190[2J       1 Posts";
  EXPECT_EQ(terminal.screen(), kClear + banner_console() + glyphs + "\n");
  EXPECT_EQ(terminal.screen().find('\x1b', kClear.size()), std::string::npos);
  EXPECT_EQ(read_file(dir.file("quorvane.txt")), banner_file() + line + "\r\n");
}

// Every control byte that can stand in an address (all of 0-31 and 127 but the line ends,
// which end the text's first line) reaches the terminal as a glyph: nothing rings, clears,
// homes or moves the cursor, and the only line ends are the program's own.
TEST(TerminalRun, NoControlByteOfAPostReachesTheTerminal) {
  std::string controls;
  for (int byte = 0; byte < 32; ++byte) {
    if (byte != '\r' && byte != '\n') controls += static_cast<char>(byte);
  }
  controls += '\x7f';
  TempDir dir;
  AreaBuilder area;
  for (std::size_t at = 0; at < controls.size(); at += 10) {
    area.gateway_post("x @1:" + controls.substr(at, 10) + " Fido\r");  // 12 bytes fill the field
  }
  area.write(dir.path(), "AREA1");
  Terminal terminal(dir.path(), {QUORVANE_BINARY, "AREA1.DAT"}, {});
  int status = terminal.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string screen = terminal.screen();
  ASSERT_EQ(screen.substr(0, kClear.size() + banner_console().size()), kClear + banner_console());
  const std::string lines = screen.substr(kClear.size() + banner_console().size());
  for (char c : lines) {
    unsigned char byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 32 && byte != 127)) << int{byte};
  }
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4);
  EXPECT_NE(lines.find("Fido       Node 1: ☺☻♥♦♣♠•◘○    1 Posts\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("1:⌂"), std::string::npos) << lines;
}

// A name that holds a C1 control, as the byte 0x9B (CSI) or in UTF-8 as C2 9B, reaches the
// terminal through standard error masked: no C1 control in either form, and the letters of a
// well-formed UTF-8 name as they are in a UTF-8 locale.
TEST(TerminalRun, NoC1ControlOfANameReachesTheTerminal) {
  struct Case {
    std::string locale;
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"LC_ALL=C.UTF-8",
       "\xc3\x84rger\xc2\x9b"
       "2J.DAT",
       "\xc3\x84rger?2J.DAT"},
      {"LC_ALL=C.UTF-8",
       "X\x9b"
       "2J\xc2.DAT",
       "X?2J?.DAT"},  // no UTF-8 sequence: each byte
      {"LC_ALL=C",
       "X\x9b"
       "2J\xc2\x9b.DAT",
       "X?2J\xc2?.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + ::testing::PrintToString(c.name));
    TempDir dir;
    Terminal terminal(dir.path(), {QUORVANE_BINARY, c.name}, {c.locale});
    int status = terminal.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 53) << status;
    const std::string screen = terminal.screen();
    EXPECT_NE(screen.find("quorvane: " + c.shown + ": no such file (error 53 at 110)\n"),
              std::string::npos)
        << ::testing::PrintToString(screen);
    EXPECT_EQ(screen.find('\x9b'), std::string::npos);
  }
}

// A `sort` first on PATH that presses the stop key for the program that started it (found
// by walking up from its parent), then goes on with `rest`: the key is noted while the sort
// runs.
std::vector<std::string> stop_key_sort(const TempDir& bin, const std::string& rest) {
  write_script(bin.file("sort"),
               "p=$PPID\n"
               "while [ \"$p\" -gt 1 ] && [ \"$(cat /proc/$p/comm)\" != quorvane ]; do\n"
               "  p=$(cut -d' ' -f4 /proc/$p/stat)\n"
               "done\n"
               "[ \"$p\" -gt 1 ] && kill -INT \"$p\"\n" +
                   rest);
  return {"PATH=" + bin.path() + ":" + std::getenv("PATH")};
}

const std::string kSortThenGoOn = "PATH=${PATH#*:} exec sort\n";
const std::string kTwoLines =
    "VirtualNET Node     1           1 Posts\r\nVirtualNET Node     2           1 Posts\r\n";
const std::string kTwoLinesUnsorted =
    "VirtualNET Node     2           1 Posts\r\nVirtualNET Node     1           1 Posts\r\n";

// The run stops once the sort has ended, whatever the sort did: nothing is shown, both work
// files stay as the sort left them.
TEST(TerminalRun, StopKeyWhileTheSortRunsStopsTheRunAfterIt) {
  struct Case {
    std::string what;
    AreaBuilder area;
    std::string sort_rest;
    bool through_shell;  // started by a shell that shows the status it sees
    std::string screen_end;
    std::map<std::string, std::string> left;  // besides the area's files
  };
  const AreaBuilder two = AreaBuilder().network_post(2).network_post(1);
  const std::map<std::string, std::string> both_left = {{"quorvane.txt", banner_file()},
                                                        {"quorvane.tmp", kTwoLinesUnsorted},
                                                        {"quorvane.tmo", kTwoLines}};
  const Case cases[] = {
      {"lines to show", two, kSortThenGoOn, false, "", both_left},
      {"lines to show, through a shell", two, kSortThenGoOn, true, "status 130\n", both_left},
      {"no line to show",
       AreaBuilder(),
       kSortThenGoOn,
       false,
       "",
       {{"quorvane.txt", banner_file()}, {"quorvane.tmp", ""}, {"quorvane.tmo", ""}}},
      {"no quorvane.tmo: no failure line either",
       two,
       "rm -f quorvane.tmo\n",
       false,
       "",
       {{"quorvane.txt", banner_file()}, {"quorvane.tmp", kTwoLinesUnsorted}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, bin;
    c.area.write(dir.path(), "AREA1");
    std::map<std::string, std::string> left = dir.contents();
    left.insert(c.left.begin(), c.left.end());
    std::vector<std::string> args = {QUORVANE_BINARY, "AREA1.DAT"};
    if (c.through_shell)
      args = {"/bin/sh", "-c", "\"$0\" AREA1.DAT; echo status $?", QUORVANE_BINARY};
    Terminal terminal(dir.path(), args, stop_key_sort(bin, c.sort_rest));
    int status = terminal.finish();
    if (c.through_shell) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      EXPECT_TRUE(ended_by_stop_key(status)) << status;
    }
    EXPECT_EQ(terminal.screen(), kClear + banner_console() + c.screen_end);
    EXPECT_EQ(dir.contents(), left);
  }
}

// The key pressed while the lines are shown: the terminal's reader stops after the first
// line, so the program soon waits for the terminal with most of the lines still to show;
// Ctrl+C is typed then, and the report must hold the lines that reached the screen.
TEST(TerminalRun, StopKeyWhileTheLinesAreShownKeepsTheLinesShownSoFar) {
  constexpr int kSystems = 4000;  // far more output than a terminal holds unread
  TempDir dir;
  AreaBuilder area;
  for (int code = 0; code < kSystems; ++code) area.network_post(static_cast<std::int16_t>(code));
  area.write(dir.path(), "AREA1");
  Terminal terminal(dir.path(), {QUORVANE_BINARY, "AREA1.DAT"}, {});
  ASSERT_TRUE(terminal.read_until("VirtualNET Node     0           1 Posts\r\n"));
  terminal.type('\x03');
  EXPECT_TRUE(ended_by_stop_key(terminal.finish()));

  std::string head = kClear + banner_console(), screen = terminal.screen();
  ASSERT_EQ(screen.substr(0, head.size()), head);
  std::string shown = screen.substr(head.size()), shown_in_file;
  int lines = 0;
  for (std::size_t start = 0, end; (end = shown.find('\n', start)) != std::string::npos;
       start = end + 1, ++lines) {
    shown_in_file += shown.substr(start, end - start) + "\r\n";
  }
  EXPECT_GE(lines, 1);
  EXPECT_LT(lines, kSystems);
  EXPECT_EQ(read_file(dir.file("quorvane.txt")), banner_file() + shown_in_file);
  EXPECT_EQ(read_file(dir.file("quorvane.tmo")).size(), std::size_t{kSystems} * 41);
}

}  // namespace

#endif
