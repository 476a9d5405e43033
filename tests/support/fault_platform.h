// Fault injection for runs inside the test process: a platform that passes every call to the
// real system platform, records the console, and makes the operations a test names fail as a
// failing disk or system would. An injected error number goes through the same mapping the
// system platform uses, so a fault here ends the run exactly as the real error would.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "driver/command_line.h"
#include "platform/platform.h"

namespace quorvane::testing {

/// What an injected fault raises.
struct Fault {
  int error = 0;         // an errno value, turned into its failure code as the platform does
  int failure_code = 0;  // or a failure code raised as it is (a device failure without errno)
  std::size_t kept = 0;  // for a write: the leading bytes that reach the file first
};

/// The operating system reports `error` (EIO, EROFS, ENOMEM, ...).
inline Fault os_error(int error) {
  return {.error = error};
}
/// A device failure that no errno names ("unknown unit, general failure": 57).
inline Fault device_failure(int failure_code) {
  return {.failure_code = failure_code};
}
/// A write that stores only its first `kept` bytes: the disk filled up during it.
inline Fault short_write(std::size_t kept) {
  return {.failure_code = code::kDiskFull, .kept = kept};
}

/// The console as text: each item as given, "\n" at each line end (a clear leaves no mark).
class RecordingConsole : public Console {
 public:
  void clear() override {}
  void item(std::string_view text) override { shown.append(text); }
  void line_end() override { shown += '\n'; }
  void flush() override {}

  std::string shown;
};

/// Passes every call to `target` except the ones a rule makes fail, and keeps what the run
/// shows on the console and writes to standard error. Reads and writes are counted per opened
/// file, from 1; read and read_at count together, and a write counts once for each line it
/// holds.
class FaultPlatform : public PlatformWrapper {
 public:
  explicit FaultPlatform(Platform& target) : PlatformWrapper(target) {}

  /// Read `n` of the file opened as `name` fails.
  FaultPlatform& on_read(const std::string& name, int n, Fault fault);
  /// Write `n` to the file created as `name` fails (after storing `fault.kept` bytes).
  FaultPlatform& on_write(const std::string& name, int n, Fault fault);
  /// Closing the file opened or created as `name` fails (the first file of that name).
  FaultPlatform& on_close(const std::string& name, Fault fault);
  /// Closing the `file`th file opened or created as `name` fails.
  FaultPlatform& on_close(const std::string& name, int file, Fault fault);
  /// Creating (or emptying) `name` fails; nothing is created. The report file too.
  FaultPlatform& on_create(const std::string& name, Fault fault);
  /// Deleting `name` fails; the file stays.
  FaultPlatform& on_remove(const std::string& name, Fault fault);
  /// Starting the sort fails; no sort runs.
  FaultPlatform& on_sort(Fault fault);
  /// Committing the new file that replaces `name` fails, as a flush to disk that fails: the
  /// new file is given up, `name` stays. (Making it fails by on_create, its writes by
  /// on_write; a list run's standard output is the name "-" for on_write.)
  FaultPlatform& on_commit(const std::string& name, Fault fault);
  /// No thread can be had: every start_thread gives none, as a system out of threads would.
  FaultPlatform& refuse_threads();

  std::unique_ptr<File> open_read(const std::string& path, Location location) override;
  std::unique_ptr<File> open_regular(const std::string& path, Location location) override;
  std::unique_ptr<File> create(const std::string& path, Location location) override;
  std::unique_ptr<File> create_report(const std::string& path, const LockWait& wait,
                                      Location location) override;
  void remove(const std::string& path, Location location) override;
  SortOutcome sort(const SortJob& job) override;
  std::unique_ptr<ReplacingFile> replace_file(const std::string& path, Location location) override;
  void write_output(std::string_view bytes, Location location) override;
  Console& console() override { return console_; }
  void error_line(std::string_view text) override { errors_.append(text).append("\n"); }
  std::thread start_thread(std::function<void()> task) override;
  /// A fixed time, 2027-01-03T17:00:00Z, so that the lists of two runs can be compared.
  std::int64_t seconds_now() const override { return 1798995600; }
  /// Nothing from the test process's environment but what the run needs to be alike every
  /// time: SOURCE_DATE_EPOCH is left out.
  std::optional<std::string> environment(std::string_view name) const override {
    if (name == "SOURCE_DATE_EPOCH") return std::nullopt;
    return PlatformWrapper::environment(name);
  }

  /// Everything the run showed on the console.
  const std::string& shown() const { return console_.shown; }
  /// Every line the run wrote to standard error, each with "\n".
  const std::string& errors() const { return errors_; }
  /// What a list run wrote to standard output.
  const std::string& output() const { return output_; }
  /// How many threads the run asked for and was refused.
  int threads_refused() const { return threads_refused_; }

  enum class Operation { kRead, kWrite, kClose, kCreate, kRemove, kSort, kCommit };
  /// The fault for the `n`th `operation` on `name`, or nullptr.
  const Fault* fault_for(Operation operation, const std::string& name, int n) const;

 private:
  struct Rule {
    Operation operation;
    std::string name;
    int n;
    Fault fault;
  };
  FaultPlatform& add(Operation operation, const std::string& name, int n, Fault fault);
  std::unique_ptr<File> wrap(std::unique_ptr<File> file, const std::string& name);

  std::vector<Rule> rules_;
  std::mutex files_lock_;                     // a list run opens its areas on several threads
  std::map<std::string, int> files_of_name_;  // how many files of each name were opened
  int output_writes_ = 0;
  bool refuse_threads_ = false;
  std::atomic<int> threads_refused_{0};
  std::string output_;
  RecordingConsole console_;
  std::string errors_;
};

/// Raises `fault` at `location`, as the system platform raises an error of `path`.
[[noreturn]] void raise_fault(const Fault& fault, Location location, const std::string& path = {});

/// A run of the program inside the test process: the system platform, seen through a
/// FaultPlatform. The current directory is the run's directory only while it runs; the
/// actions that the system platform sets for SIGINT, SIGPIPE and SIGXFSZ are undone
/// afterwards. Its SIGBUS handler stays: outside a mapped read it ends the process as the
/// default action would.
class InProcessRun {
 public:
  InProcessRun();
  ~InProcessRun();
  InProcessRun(const InProcessRun&) = delete;
  InProcessRun& operator=(const InProcessRun&) = delete;

  FaultPlatform& faults() { return *faults_; }
  /// Runs the program on `argument` in `dir` (with `node_lists`); gives its exit status.
  int run(const std::string& dir, std::string_view argument,
          const std::vector<NodeListFile>& node_lists = {});
  /// Runs the list run `request` in `dir` (with `node_lists`); gives its exit status.
  int run_list(const std::string& dir, const ListRequest& request,
               const std::vector<NodeListFile>& node_lists = {});

 private:
  struct sigaction saved_[3];
  std::unique_ptr<Platform> system_;
  std::unique_ptr<FaultPlatform> faults_;
};

}  // namespace quorvane::testing
