// The report file on POSIX: its lock against other runs, tried by flock and held past its
// close, and its emptying by the first write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/locations.h"
#include "platform/linux/mapped_file.h"
#include "platform/lock_wait.h"

namespace quorvane {

/// The exclusive lock (flock) of the file open on `fd`, which stays open meanwhile; the
/// process that holds it as /proc/locks names it.
class DescriptorLock : public TryLock {
 public:
  explicit DescriptorLock(int fd) : fd_(fd) {}
  bool try_take(Location location) override;
  long holder() override;

 private:
  int fd_;
};

/// The report file: its close first hands a duplicate of its descriptor to `lock_holder`,
/// so that the lock outlives the file until the platform ends.
///
/// Opened, it holds the last report, and keeps it when given up, until truncate(0) empties
/// it. But a truncation to length 0 on ext4 makes the file's last close start writing it
/// back, and the next run's truncation then waits for that writeback, in a run started just
/// after another (bench/README.md, "Report file emptied by its first write"). So the last report is
/// cut by the first write instead, to the length of the bytes it then writes over its start, and
/// back to what it wrote when it fails; a report file emptied and then closed or given up before
/// any write is cut to length 0 then. From truncate(0) on its size is 0.
class ReportFile : public PosixFile {
 public:
  ReportFile(int fd, bool holds_last_report, int& lock_holder)
      : PosixFile(fd),
        state_(holds_last_report ? State::kLastReport : State::kWritten),
        lock_holder_(lock_holder) {}
  ~ReportFile() override;

  std::uint64_t size(Location location) override;
  void write(std::string_view bytes, Location location) override;
  void truncate(std::uint64_t length, Location location) override;
  void close(Location location) override;

 private:
  enum class State {
    kLastReport,  // holds the last report, kept when the file is given up
    kEmptied,     // empty to the run, the last report still on disk until the first write
    kWritten,     // holds what the run wrote
  };
  State state_;
  int& lock_holder_;
};

}  // namespace quorvane
