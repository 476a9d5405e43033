#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/os_error.h"
#include "platform/stdout_console.h"
#include "platform/system_platform.h"
#include "text/split.h"

extern char** environ;

namespace quorvane {
namespace {

volatile std::sig_atomic_t g_stop_pressed = 0;

extern "C" void note_stop_key(int) {
  g_stop_pressed = 1;
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  std::size_t read(char* buffer, std::size_t n, Site site) override {
    std::size_t done = 0;
    while (done < n) {
      ssize_t got = ::read(fd_, buffer + done, n - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) fail_os(errno, site);
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n, Site site) override {
    std::size_t done = 0;
    while (done < n) {
      ssize_t got = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) fail_os(errno, site);
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  std::uint64_t size(Site site) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail_os(errno, site);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void write(std::string_view bytes, Site site) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) fail_os(errno, site);
      if (put == 0) fail(code::kDiskFull, site);
      done += static_cast<std::size_t>(put);
    }
  }

  void close(Site site) override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail_os(errno, site);
  }

 private:
  int fd_;
};

// The one entry of the directory of `path` whose name equals its last component ignoring
// ASCII letter case; empty when there is none or more than one.
std::string case_insensitive_match(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(d)) {
    if (equal_folded(entry->d_name, name)) {
      ++matches;
      found = entry->d_name;
    }
  }
  ::closedir(d);
  if (matches != 1) return {};
  return slash == std::string::npos ? found : dir + found;
}

// Opens `path` read-only; a directory is refused as access denied.
int open_existing(const std::string& path, Site site) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    fail_os(error, site);
  }
  return fd;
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

class PosixPlatform : public Platform {
 public:
  explicit PosixPlatform(std::string shell)
      : shell_(std::move(shell)), console_(make_stdout_console()) {
    std::signal(SIGXFSZ, SIG_IGN);  // a file size limit is a failed write, not a kill
    std::signal(SIGPIPE, SIG_IGN);  // a closed console is written to as if it were there
    struct sigaction action {};
    action.sa_handler = note_stop_key;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
  }

  std::unique_ptr<File> open_read(const std::string& path, Site site) override {
    int fd = open_existing(path, site);
    if (fd == -ENOENT) {
      std::string other = case_insensitive_match(path);
      if (other.empty()) fail_os(ENOENT, site, path);
      fd = open_existing(other, site);
    }
    if (fd < 0) fail_os(-fd, site, path);
    return std::make_unique<PosixFile>(fd);
  }

  std::unique_ptr<File> create(const std::string& path, Site site) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail_os(errno, site, path);
    return std::make_unique<PosixFile>(fd);
  }

  void remove(const std::string& path, Site site) override {
    if (::unlink(path.c_str()) != 0) fail_os(errno, site, path);
  }

  void run_command(const std::string& command, Site site) override {
    console_->flush();
    std::string sh = "sh", dash_c = "-c", cmd = command;
    char* argv[] = {sh.data(), dash_c.data(), cmd.data(), nullptr};
    std::vector<char*> env = sort_environment();
    // The command gets the signals' default actions back that this process ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    int error = ::posix_spawn(&pid, shell_.c_str(), nullptr, &attributes, argv, env.data());
    posix_spawnattr_destroy(&attributes);
    // The interpreter's file is looked up like any other: missing 53, a missing directory of
    // its path 76, not executable 75, too little memory 7, no free file handle 67.
    if (error != 0) fail_os(error, site, shell_);
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  Console& console() override { return *console_; }
  bool stop_requested() override { return g_stop_pressed != 0; }

 private:
  std::string shell_;
  std::unique_ptr<Console> console_;
};

}  // namespace

std::unique_ptr<Platform> make_system_platform(const std::string& shell) {
  return std::make_unique<PosixPlatform>(shell);
}

void end_by_stop_key() {
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  _exit(130);
}

}  // namespace quorvane
