// The standard output console as a real terminal and a real pipe receive it.
#if !defined(_WIN32)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

const std::string kClear = "\x1b[H\x1b[2J";

/// Runs the probe with `args` in the environment `locale`; returns at once in the child.
[[noreturn]] void exec_probe(const std::vector<std::string>& args, const char* locale) {
  std::vector<char*> argv = {const_cast<char*>(QUORVANE_CONSOLE_PROBE)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::setenv("LC_ALL", locale, 1);
  ::execv(argv[0], argv.data());
  ::_exit(127);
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

}  // namespace

#endif
