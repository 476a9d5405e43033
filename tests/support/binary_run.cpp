#include "support/binary_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "report/banner.h"
#include "support/area_builder.h"

extern char** environ;

namespace quorvane::testing {
namespace fs = std::filesystem;

namespace {

bool mounted_noexec(const fs::path& dir) {
  struct statvfs fs_info;
  return ::statvfs(dir.c_str(), &fs_info) == 0 && (fs_info.f_flag & ST_NOEXEC) != 0;
}

// Where the temporary directories go: the system's, unless it is mounted noexec (as hardened
// machines mount /tmp), where neither the staged binary nor a test's own sort could run.
fs::path temp_base() {
  fs::path system = fs::temp_directory_path();
  if (!mounted_noexec(system)) return system;
  if (!mounted_noexec("/var/tmp")) return "/var/tmp";
  throw std::runtime_error(system.string() +
                           " and /var/tmp are mounted noexec, and the tests run programs from "
                           "their temporary directories: set TMPDIR to a directory where "
                           "programs may run");
}

}  // namespace

TempDir::TempDir() {
  static const fs::path base = temp_base();
  std::string pattern = (base / "quorvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);  // tests that run as an unprivileged user work in it too
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> TempDir::contents() const {
  std::map<std::string, std::string> out;
  for (const std::string& name : entries()) {
    std::string path = file(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      out[name] = "<gone>";
    } else if (S_ISLNK(st.st_mode)) {
      out[name] = "<link to " + fs::read_symlink(path).string() + ">";
    } else if (S_ISDIR(st.st_mode)) {
      out[name] = "<directory>";
    } else if (S_ISREG(st.st_mode)) {
      out[name] = read_file(path);
    } else {
      out[name] = "<other>";
    }
  }
  return out;
}

void write_script(const std::string& path, const std::string& body) {
  write_file(path, "#!/bin/sh\n" + body);
  if (::chmod(path.c_str(), 0755) != 0) throw std::runtime_error("chmod " + path);
}

namespace {

std::vector<std::string> child_environment(const std::vector<std::string>& extra,
                                           const std::vector<std::string>& unset) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& x) {
      return x.compare(0, name.size() + 1, name + "=") == 0;
    });
    bool removed = std::find(unset.begin(), unset.end(), name) != unset.end();
    if (!replaced && !removed) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  // A list's time is the run's: fixed for every run unless the test sets or removes it, so
  // that two runs' lists can be compared byte for byte.
  const std::string fixed_time = "SOURCE_DATE_EPOCH";
  bool time_given = std::any_of(extra.begin(), extra.end(), [&](const std::string& x) {
    return x.compare(0, fixed_time.size() + 1, fixed_time + "=") == 0;
  });
  bool time_removed = std::find(unset.begin(), unset.end(), fixed_time) != unset.end();
  if (!time_given && !time_removed) env.push_back(fixed_time + "=" + kTestRunTime);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Reads `out` into `output` and `err` into `errors` until both end; under the runner also
// once the child `pid` has ended and both hold nothing more, as Wine may start its own
// services from a program's run, and they keep its descriptors open. (Without a runner a
// test's own helper processes may still write after the child has ended.) Gives the child's
// wait status.
int read_both(int out, std::string& output, int err, std::string& errors, pid_t pid) {
  const bool ends_with_child = under_runner();
  pollfd fds[] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* sinks[] = {&output, &errors};
  int open = 2, status = 0;
  bool ended = false;
  while (open > 0) {
    int ready = ::poll(fds, 2, ended ? 0 : 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0 && ended) break;  // the child is gone and all it wrote has been read
    if (ready == 0) {
      ended = ends_with_child && ::waitpid(pid, &status, WNOHANG) == pid;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  while (!ended && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string environment_or(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : otherwise;
}

}  // namespace

std::string test_binary() {
  return environment_or("QUORVANE_TEST_BINARY", QUORVANE_BINARY);
}
std::string test_runner() {
  return environment_or("QUORVANE_TEST_RUNNER", "");
}

namespace {

// In the child until it execs (the descriptor closes then): where it says why it could not
// start the program, for run_in to throw.
constexpr int kSetupReport = 3;

/// The binary under test as a file of its own in a new temporary directory that every user
/// may enter: a hard link where the file system allows one, else a copy.
class StagedBinary {
 public:
  explicit StagedBinary(const std::string& binary)
      : path_(dir_.file(fs::path(binary).filename().string())) {
    ::chmod(dir_.path().c_str(), 0755);
    struct stat st;
    if (::link(binary.c_str(), path_.c_str()) == 0) {
      if (::stat(path_.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) != 0) return;
      ::unlink(path_.c_str());  // built under a umask that keeps others out: a copy instead
    }
    fs::copy_file(binary, path_);
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  const std::string& path() const { return path_; }

 private:
  TempDir dir_;
  std::string path_;
};

/// All that `fd` gives until its end.
std::string read_to_end(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

void fail_setup(int status, const std::string& what) {
  std::string message = what + ": " + std::strerror(errno);
  [[maybe_unused]] ssize_t ignored = ::write(kSetupReport, message.data(), message.size());
  _exit(status);
}

void fail_setup_on_output(int status, const std::string& what) {
  std::string message = "test set-up: " + what + ": " + std::strerror(errno) + "\n";
  [[maybe_unused]] ssize_t ignored = ::write(1, message.data(), message.size());
  _exit(status);
}

namespace {

RunResult run_once(const std::string& dir, const RunOptions& options) {
  std::string program = options.program.empty() ? test_binary() : options.program;
  std::optional<StagedBinary> staged;
  if (options.program.empty() && !under_runner() && ::geteuid() == 0) {
    staged.emplace(program);
    program = staged->path();
  }
  std::vector<std::string> argv_strings = {program};
  if (options.program.empty() && under_runner()) {
    program = test_runner();  // looked up on PATH: "wine quorvane.exe ARGS"
    argv_strings.insert(argv_strings.begin(), program);
  }
  argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env_strings = child_environment(options.extra_env, options.unset_env);
  std::vector<char*> argv = pointers(argv_strings), envp = pointers(env_strings);
  int out[2], err[2], report[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
      ::pipe2(report, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const uid_t user = ::geteuid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, 0);
    if (report[1] != kSetupReport) ::dup3(report[1], kSetupReport, O_CLOEXEC);
    // Only standard input, output and error go to the program, whatever this process has
    // open (the set-up report closes on exec): the tests that limit file handles count on it.
    ::close_range(kSetupReport + 1, ~0U, 0);
    if (::chdir(dir.c_str()) != 0) fail_setup(126, "cannot enter " + dir);
    // The program starts as a shell's foreground job does, with Ctrl+C and Ctrl+\ at their
    // default actions and no signal blocked, whatever this process was started with: a shell
    // without job control starts its background jobs (a test run from a script's `&`) with
    // SIGINT and SIGQUIT ignored, which the program keeps. in_child may set them otherwise.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.in_child) options.in_child();
    ::execvpe(program.c_str(), argv.data(), envp.data());
    std::string as = ::geteuid() == user ? "" : " as user " + std::to_string(::geteuid());
    fail_setup(127, "cannot start " + program + as);
  }
  ::close(out[1]);
  ::close(err[1]);
  ::close(report[1]);
  RunResult result;
  int status = read_both(out[0], result.output, err[0], result.errors, pid);
  std::string setup_failure = read_to_end(report[0]);
  ::close(report[0]);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (!setup_failure.empty()) {
    std::string message = "the test could not start the program (exit status " +
                          std::to_string(result.status) + " before it ran): " + setup_failure;
    if (result.status == 125) throw CannotDropRoot(message);
    throw SetupFailure(message);
  }
  return result;
}

}  // namespace

RunResult run_in(const std::string& dir, const RunOptions& options) {
  RunResult result = run_once(dir, options);
  // Wine itself has been seen to end a run with status 1 and nothing on either stream, a
  // status the program never gives: such a run is made once more, and said so in the log.
  if (options.program.empty() && under_runner() && result.status == 1 && result.output.empty() &&
      result.errors.empty()) {
    std::fprintf(stderr, "note: %s ended with status 1 and no output; run once more\n",
                 test_runner().c_str());
    result = run_once(dir, options);
  }
  return result;
}

void drop_root() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
    fail_setup(125, "cannot become the user nobody");
  }
}

namespace {

// The title and the date are the program's own; the credit and contact texts are whatever
// the banner holds, checked for their form (lengths, blanks) by the banner's own test.
std::string banner_lines(const char* line_end) {
  const std::string lines[] = {
      "Quorvane List Utility Version 3.0",
      "=================================",
      "",
      std::string(kCredit) + "5th February 1992",
      std::string(kContact1),
      std::string(kContact2),
      "",
  };
  std::string out;
  for (const std::string& line : lines) out += line + line_end;
  return out;
}

}  // namespace

std::string banner_console() {
  return banner_lines("\n");
}
std::string banner_file() {
  return banner_lines("\r\n");
}

}  // namespace quorvane::testing
