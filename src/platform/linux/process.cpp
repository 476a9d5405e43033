#include "platform/linux/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os_error.h"
#include "platform/system_platform.h"

extern char** environ;

namespace quorvane {
namespace {

volatile std::sig_atomic_t g_stop_pressed = 0;

extern "C" void note_stop_key(int) {
  g_stop_pressed = 1;
}

// The environment of this process with LC_ALL=C, so that the sort orders by bytes.
std::vector<char*> sort_environment() {
  static char c_locale[] = "LC_ALL=C";
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.push_back(*e);
  }
  env.push_back(c_locale);
  env.push_back(nullptr);
  return env;
}

// Starts `program` with `input` as its standard input and `output` as its standard output;
// the process id.
pid_t spawn_filter(const std::string& program, int input, int output, Location location) {
  std::string name = "sort";
  char* argv[] = {name.data(), nullptr};
  std::vector<char*> env = sort_environment();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  // The sort gets the signals' default actions back that this process ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) fail_os(error, location, program);
  return pid;
}

}  // namespace

void install_process_signals() {
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit is a failed write, not a kill
  std::signal(SIGPIPE, SIG_IGN);  // a closed console is written to as if it were there
  // The sort's end is waited for. A SIGCHLD ignored (or SA_NOCLDWAIT) by whoever started the
  // tool, which an exec keeps, would have the system reap the sort unasked and its exit
  // status lost.
  struct sigaction child {};
  child.sa_handler = SIG_DFL;
  sigemptyset(&child.sa_mask);
  sigaction(SIGCHLD, &child, nullptr);
  // A SIGINT ignored by whoever started the tool (a shell starts its background jobs so)
  // stays ignored, for the tool and the sort: a Ctrl+C meant for the foreground job is not
  // this run's stop key.
  struct sigaction given {};
  if (sigaction(SIGINT, nullptr, &given) == 0 && given.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = note_stop_key;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool stop_key_pressed() {
  return g_stop_pressed != 0;
}

// The first executable regular file `name` in an absolute directory of PATH (the system's
// default path when PATH is unset); empty and relative entries, "." among them, are skipped,
// so that nothing planted in the current directory is run. Empty when there is none.
std::string find_on_path(const std::string& name) {
  const char* value = std::getenv("PATH");
  std::string path = value != nullptr ? value : "/bin:/usr/bin";
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = std::min(path.find(':', start), path.size());
    std::string dir = path.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir.front() != '/') continue;
    std::string candidate = dir + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

SortOutcome run_filter(const std::string& program, int input, int output, Location location) {
  pid_t pid = spawn_filter(program, input, output, location);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) fail_os(errno, location, program);  // how the sort ended is unknown
  }
  if (WIFSIGNALED(status)) {
    return {.exited = false, .status = WTERMSIG(status), .interrupted = WTERMSIG(status) == SIGINT};
  }
  return {.exited = true, .status = WEXITSTATUS(status)};
}

bool open_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: `fd` itself, since those below it are open.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) return false;
  }
  return true;
}

void end_by_stop_key() {
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  _exit(130);
}

}  // namespace quorvane
