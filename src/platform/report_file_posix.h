// The report file on POSIX: its lock against other runs, held past its close, and its
// emptying by the first write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/locations.h"
#include "platform/mapped_file_posix.h"

namespace quorvane {

/// Takes the exclusive lock on `fd`; while another process holds it, says so once on
/// standard error and waits, ending the wait with Stopped when the stop key is pressed.
void lock_waiting(int fd, const std::string& path, Location location);

/// The report file: its close first hands a duplicate of its descriptor to `lock_holder`,
/// so that the lock outlives the file until the platform ends.
///
/// It is empty from the moment it is opened. But a truncation to length 0 on ext4 makes the
/// file's last close start writing it back, and the next run's truncation then waits for
/// that writeback (0.6 to 0.8 ms of a run started just after another). So a report file that
/// holds the last report is emptied by its first write instead, which cuts it to the length
/// of the bytes it then writes over its start, and cuts it back to what it wrote when it
/// fails; a report file closed or given up before any write is cut to length 0 then. Until
/// then its size is 0.
class ReportFile : public PosixFile {
 public:
  ReportFile(int fd, bool holds_last_report, int& lock_holder)
      : PosixFile(fd), holds_last_report_(holds_last_report), lock_holder_(lock_holder) {}
  ~ReportFile() override;

  std::uint64_t size(Location location) override;
  void write(std::string_view bytes, Location location) override;
  void truncate(std::uint64_t length, Location location) override;
  void close(Location location) override;

 private:
  bool holds_last_report_;
  int& lock_holder_;
};

}  // namespace quorvane
