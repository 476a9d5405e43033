// Running the real quorvane binary for end-to-end tests: in a temporary directory of its
// own, with chosen arguments, environment and limits, its standard output captured.
// QUORVANE_TEST_BINARY names another binary to test (the Windows build's quorvane.exe) and
// QUORVANE_TEST_RUNNER a program that starts it ("wine"); tests whose fault cannot be made
// under the runner skip there (under_runner()).
#pragma once

#include <functional>
#include <map>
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
/// is started through the runner when there is one; another `program` is started itself.
RunResult run_in(const std::string& dir, const RunOptions& options);

/// The binary under test: $QUORVANE_TEST_BINARY, or the one this build made.
std::string test_binary();
/// The program that starts the binary under test ($QUORVANE_TEST_RUNNER); empty for none.
std::string test_runner();
/// True when the binary under test runs through a runner, as the Windows build under Wine.
inline bool under_runner() {
  return !test_runner().empty();
}

/// For RunOptions::in_child: when running as root, which ignores file modes, become the
/// unprivileged user nobody so that permission tests mean something. Exits the child with
/// status 125 when that is impossible.
void drop_root();

/// Writes an executable shell script to `path`: "#!/bin/sh", then `body`.
void write_script(const std::string& path, const std::string& body);

/// The console output that a complete banner gives, line by line with "\n".
std::string banner_console();
/// The banner as it stands in the report file, each line ending CR LF.
std::string banner_file();

}  // namespace quorvane::testing
