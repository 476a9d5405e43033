/*
 * Puts a test's fault rules between the program and the real system platform. The on_ methods fill
 * one rule list, and fault_for() searches it just before an operation is handed on; a match throws
 * through raise_fault() instead. Opened and created files are wrapped so that their later reads,
 * writes and closes consult the same list, which the wrappers reach by reference. InProcessRun
 * ties this to a whole run: it saves the signal actions, builds the platforms and enters the run's
 * directory for as long as the run lasts.
 */
#include "support/fault_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "driver/list_run.h"
#include "driver/run.h"
#include "platform/os_error.h"
#include "platform/system_platform.h"

namespace quorvane::testing {
namespace {

using Operation = FaultPlatform::Operation;

// A file whose reads, writes and close consult the platform's rules.
class FaultFile : public FileWrapper {
 public:
  FaultFile(std::unique_ptr<File> target, const FaultPlatform& rules, std::string name, int number)
      : FileWrapper(std::move(target)), rules_(rules), name_(std::move(name)), number_(number) {}

  std::size_t read(char* buffer, std::size_t n, Location location) override {
    // The count goes up before the rule is looked up, so a failed read uses its number and a
    // second try is the next one. The buffer is untouched when the fault is raised.
    check(Operation::kRead, ++reads_, location);
    return FileWrapper::read(buffer, n, location);
  }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override {
    check(Operation::kRead, ++reads_, location);
    return FileWrapper::read_at(offset, buffer, n, location);
  }
  // A write of several lines counts once for each line it holds (a piece that ends with
  // CR LF, and a rest without one), so that a rule names the same line however the program
  // groups its lines into writes. The faulted write stores the lines in front of the counted
  // one and `kept` bytes from its start.
  void write(std::string_view bytes, Location location) override {
    // With "ab\r\ncd\r\nef" as the first write, the pieces start at 0, 4 and 8 and count as writes
    // 1, 2 and 3. A rule for write 2 with `kept` 1 stores min(10, 4 + 1) = 5 bytes, "ab\r\nc". The
    // loop tests its condition last, so an empty write still counts as one, while a closing CR LF
    // adds no empty piece.
    std::size_t piece = 0;
    do {
      std::size_t line_end = bytes.find("\r\n", piece);
      std::size_t next = line_end == std::string_view::npos ? bytes.size() : line_end + 2;
      if (const Fault* fault = rules_.fault_for(Operation::kWrite, name_, ++writes_)) {
        std::size_t stored = std::min(bytes.size(), piece + fault->kept);
        if (stored > 0) FileWrapper::write(bytes.substr(0, stored), location);
        raise_fault(*fault, location);
      }
      piece = next;
    } while (piece < bytes.size());
    // Reached only when no piece matched a rule, so the bytes go down in one call, grouped as the
    // program grouped them.
    FileWrapper::write(bytes, location);
  }
  void close(Location location) override {
    // The number is that of the file among those of its name, not a count of closes, so closing
    // the same file again meets the same fault. The wrapped file's close is not called then.
    check(Operation::kClose, number_, location);
    FileWrapper::close(location);
  }

 private:
  void check(Operation operation, int n, Location location) const {
    if (const Fault* fault = rules_.fault_for(operation, name_, n)) raise_fault(*fault, location);
  }

  // The platform must outlive its files. A rule added after a file was opened still applies to it.
  const FaultPlatform& rules_;
  std::string name_;
  int number_;  // this file is the number_th of its name
  int reads_ = 0;
  int writes_ = 0;
};

// A replacing file whose writes and commit consult the platform's rules; one that fails is
// given up, as the real one is when its caller goes on to the failure.
class FaultReplacingFile : public ReplacingFile {
 public:
  FaultReplacingFile(std::unique_ptr<ReplacingFile> target, const FaultPlatform& rules,
                     std::string name)
      : target_(std::move(target)), rules_(rules), name_(std::move(name)) {}
  void write(std::string_view bytes, Location location) override {
    // Counts calls here, whatever number of lines each one holds. substr() stops at the end of the
    // bytes, so a larger `kept` stores the whole write.
    if (const Fault* fault = rules_.fault_for(Operation::kWrite, name_, ++writes_)) {
      if (fault->kept > 0) target_->write(bytes.substr(0, fault->kept), location);
      raise_fault(*fault, location);
    }
    target_->write(bytes, location);
  }
  void commit(Location sync, Location rename) override {
    // The fault is raised at the `sync` location and before the target is asked, so no rename has
    // been tried.
    if (const Fault* fault = rules_.fault_for(Operation::kCommit, name_, 1))
      raise_fault(*fault, sync);
    target_->commit(sync, rename);
  }

 private:
  std::unique_ptr<ReplacingFile> target_;
  const FaultPlatform& rules_;
  std::string name_;
  int writes_ = 0;
};

}  // namespace

void raise_fault(const Fault& fault, Location location, const std::string& path) {
  // A failure code wins when both fields are set; `path` matters only for an errno value.
  if (fault.failure_code != 0) fail(fault.failure_code, location);
  fail_os(fault.error, location, path);
}

FaultPlatform& FaultPlatform::add(Operation operation, const std::string& name, int n,
                                  Fault fault) {
  rules_.push_back({operation, name, n, fault});
  return *this;
}

FaultPlatform& FaultPlatform::on_read(const std::string& name, int n, Fault fault) {
  return add(Operation::kRead, name, n, fault);
}
FaultPlatform& FaultPlatform::on_write(const std::string& name, int n, Fault fault) {
  return add(Operation::kWrite, name, n, fault);
}
FaultPlatform& FaultPlatform::on_close(const std::string& name, Fault fault) {
  return on_close(name, 1, fault);
}
FaultPlatform& FaultPlatform::on_close(const std::string& name, int file, Fault fault) {
  return add(Operation::kClose, name, file, fault);
}
FaultPlatform& FaultPlatform::on_create(const std::string& name, Fault fault) {
  return add(Operation::kCreate, name, 1, fault);
}
FaultPlatform& FaultPlatform::on_remove(const std::string& name, Fault fault) {
  return add(Operation::kRemove, name, 1, fault);
}
FaultPlatform& FaultPlatform::on_sort(Fault fault) {
  return add(Operation::kSort, "", 1, fault);
}
FaultPlatform& FaultPlatform::on_commit(const std::string& name, Fault fault) {
  return add(Operation::kCommit, name, 1, fault);
}

// The first matching rule wins, so a second one for the same operation, name and number has no
// effect. Names are compared as plain text: "./a" does not match "a". The pointer leads into
// rules_, and adding a rule may invalidate it; the list is read without a lock, so rules belong
// before the run starts its threads.
const Fault* FaultPlatform::fault_for(Operation operation, const std::string& name, int n) const {
  for (const Rule& rule : rules_) {
    if (rule.operation == operation && rule.name == name && rule.n == n) return &rule.fault;
  }
  return nullptr;
}

std::unique_ptr<File> FaultPlatform::wrap(std::unique_ptr<File> file, const std::string& name) {
  int number;
  {
    // Reading and creating share one count per name: a file read and then created again under that
    // name gets 1, then 2. Callers open the file first, so an open that throws uses no number.
    std::lock_guard<std::mutex> hold(files_lock_);
    number = ++files_of_name_[name];
  }
  return std::make_unique<FaultFile>(std::move(file), *this, name, number);
}

std::unique_ptr<File> FaultPlatform::open_read(const std::string& path, Location location) {
  return wrap(PlatformWrapper::open_read(path, location), path);
}

std::unique_ptr<File> FaultPlatform::open_regular(const std::string& path, Location location) {
  return wrap(PlatformWrapper::open_regular(path, location), path);
}

std::unique_ptr<File> FaultPlatform::create(const std::string& path, Location location) {
  // The number asked for is fixed at 1, so a rule fails each creation of this name, not just the
  // first.
  if (const Fault* fault = fault_for(Operation::kCreate, path, 1))
    raise_fault(*fault, location, path);
  return wrap(PlatformWrapper::create(path, location), path);
}

std::unique_ptr<File> FaultPlatform::create_report(const std::string& path, const LockWait& wait,
                                                   Location location) {
  if (const Fault* fault = fault_for(Operation::kCreate, path, 1))
    raise_fault(*fault, location, path);
  return wrap(PlatformWrapper::create_report(path, wait, location), path);
}

void FaultPlatform::remove(const std::string& path, Location location) {
  if (const Fault* fault = fault_for(Operation::kRemove, path, 1))
    raise_fault(*fault, location, path);
  PlatformWrapper::remove(path, location);
}

SortOutcome FaultPlatform::sort(const SortJob& job) {
  // Raised at the job's start location, before the target platform sees the job.
  if (const Fault* fault = fault_for(Operation::kSort, "", 1)) raise_fault(*fault, job.start);
  return PlatformWrapper::sort(job);
}

std::unique_ptr<ReplacingFile> FaultPlatform::replace_file(const std::string& path,
                                                           Location location) {
  if (const Fault* fault = fault_for(Operation::kCreate, path, 1))
    raise_fault(*fault, location, path);
  return std::make_unique<FaultReplacingFile>(PlatformWrapper::replace_file(path, location), *this,
                                              path);
}

void FaultPlatform::write_output(std::string_view bytes, Location location) {
  // Counts calls, not lines. A faulted call adds nothing to the kept output, since `kept` is not
  // looked at here.
  if (const Fault* fault = fault_for(Operation::kWrite, "-", ++output_writes_)) {
    raise_fault(*fault, location);
  }
  output_.append(bytes);  // standard output is the test's own: the list is kept here
}

namespace {
// The order pairs each signal with its place in saved_, which holds three; a further signal needs
// that array and both loops enlarged.
constexpr int kSystemSignals[] = {SIGINT, SIGPIPE, SIGXFSZ};
}

FaultPlatform& FaultPlatform::refuse_threads() {
  refuse_threads_ = true;
  return *this;
}

std::thread FaultPlatform::start_thread(std::function<void()> task) {
  if (!refuse_threads_) return PlatformWrapper::start_thread(std::move(task));
  ++threads_refused_;
  // The empty std::thread is not joinable, which tells the caller that the task was not started.
  return {};
}

InProcessRun::InProcessRun() {
  // The actions must be read before the system platform is made, because making it may replace
  // them.
  for (int i = 0; i < 3; ++i) ::sigaction(kSystemSignals[i], nullptr, &saved_[i]);
  system_ = make_system_platform();
  faults_ = std::make_unique<FaultPlatform>(*system_);
}

InProcessRun::~InProcessRun() {
  // The fault platform refers to the system platform, so it goes first; the signal actions come
  // back once both are gone.
  faults_.reset();
  system_.reset();
  for (int i = 0; i < 3; ++i) ::sigaction(kSystemSignals[i], &saved_[i], nullptr);
}

namespace {

// Runs `run` in the directory `dir`, and goes back to the test's own directory however it ends.
template <typename Run>
int run_in_directory(const std::string& dir, Run run) {
  struct Return {
    // Taken before the chdir below. The destructor also runs when that chdir or the run throws. If
    // the way back fails the process aborts, as later tests would otherwise work in the wrong
    // directory. The current directory belongs to the whole process, so only one run may be under
    // way at a time.
    std::string to = std::filesystem::current_path().string();
    ~Return() {
      if (::chdir(to.c_str()) != 0) std::abort();
    }
  } back;
  if (::chdir(dir.c_str()) != 0) throw std::runtime_error("chdir " + dir);
  return run();
}

}  // namespace

int InProcessRun::run(const std::string& dir, std::string_view argument,
                      const std::vector<NodeListFile>& node_lists) {
  // The same fault platform serves each run of this object, so file numbers, recorded output and
  // rules carry over: a file opened once in each of two runs is number 2 in the second.
  return run_in_directory(dir, [&] { return quorvane::run(*faults_, argument, node_lists); });
}

int InProcessRun::run_list(const std::string& dir, const ListRequest& request,
                           const std::vector<NodeListFile>& node_lists) {
  return run_in_directory(dir, [&] { return quorvane::run_list(*faults_, request, node_lists); });
}

}  // namespace quorvane::testing
