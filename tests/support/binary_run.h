// Running the real quorvane binary for end-to-end tests: in a temporary directory of its
// own, with chosen arguments, environment and limits, its standard output and standard error
// captured. Run as root, the binary is a copy in a temporary directory of its own, so that a
// run that becomes the user nobody (drop_root) reaches it wherever the build tree lies (a clone
// in a home directory of mode 0700, say). A child that cannot start the program (it cannot
// enter the directory, become nobody or exec) makes run_in throw instead of giving a status.
// QUORVANE_TEST_BINARY names another binary to test (the Windows build's quorvane.exe) and
// QUORVANE_TEST_RUNNER a program that starts it ("wine"); tests whose fault cannot be made
// under the runner skip there (under_runner()).
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::testing {

/// A new empty directory under the system's temporary directory, removed with its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// The path of `name` inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  /// The names of the entries in the directory, sorted.
  std::vector<std::string> entries() const;
  /// Each entry with what it holds: a file's bytes, "<directory>", "<link to TARGET>" (a link
  /// is not followed) or "<other>".
  std::map<std::string, std::string> contents() const;

 private:
  std::string path_;
};

/// The test's own set-up failed in the child before the program ran: the message says what.
struct SetupFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
/// drop_root could not become the user nobody; a test may skip on it where file modes are
/// all it checks.
struct CannotDropRoot : SetupFailure {
  using SetupFailure::SetupFailure;
};

/// The time every run of the binary is given as its own (SOURCE_DATE_EPOCH), unless a test
/// sets or removes the variable: 2027-01-03T17:00:00Z.
inline constexpr const char* kTestRunTime = "1798995600";

struct RunOptions {
  std::vector<std::string> args{};  // the words after the program name
  std::vector<std::string>
      extra_env{};                   // NAME=VALUE entries added to (or replacing) the environment
  std::function<void()> in_child{};  // runs in the child just before exec (limits, user)
  std::string program{};             // empty: the quorvane binary under test
  std::vector<std::string> unset_env{};  // names removed from the environment
};

struct RunResult {
  int status = -1;     // exit status, or -1 when ended by a signal
  int signal = 0;      // the signal that ended it, or 0
  std::string output;  // all it wrote to standard output
  std::string errors;  // all it wrote to standard error
};

/// Runs the binary in `dir` with no standard input and waits for it. The binary under test
/// is started through the runner when there is one; another `program` is started itself (as
/// the user nobody, it must lie where nobody reaches it: a system program, a script in a
/// TempDir). Throws SetupFailure (CannotDropRoot) when the child failed before the program ran.
RunResult run_in(const std::string& dir, const RunOptions& options);

/// The binary under test: $QUORVANE_TEST_BINARY, or the one this build made.
std::string test_binary();
/// The program that starts the binary under test ($QUORVANE_TEST_RUNNER); empty for none.
std::string test_runner();
/// True when this build, and so the binary under test, runs under AddressSanitizer, whose own
/// work needs file handles and address space that some fault tests take away.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

/// True when the binary under test runs through a runner, as the Windows build under Wine.
inline bool under_runner() {
  return !test_runner().empty();
}

/// For RunOptions::in_child: when running as root, which ignores file modes, become the
/// unprivileged user nobody so that permission tests mean something. When that is
/// impossible, run_in throws CannotDropRoot.
void drop_root();

/// For RunOptions::in_child: ends the child with `status`, and run_in throws SetupFailure
/// saying that `what` failed, with the text of errno (CannotDropRoot for status 125, which is
/// drop_root's).
[[noreturn]] void fail_setup(int status, const std::string& what);
/// For a child that a test starts itself and whose standard output it reads (a terminal):
/// writes "test set-up: WHAT: " and the text of errno there, then ends with `status`, so that
/// the output the test compares says why the program did not run.
[[noreturn]] void fail_setup_on_output(int status, const std::string& what);

/// Writes an executable shell script to `path`: "#!/bin/sh", then `body`.
void write_script(const std::string& path, const std::string& body);

/// The console output that a complete banner gives, line by line with "\n".
std::string banner_console();
/// The banner as it stands in the report file, each line ending CR LF.
std::string banner_file();

}  // namespace quorvane::testing
