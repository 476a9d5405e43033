// Files held in memory, for unit tests of the readers and writers: they count their reads so
// that a test can tell how often the file was asked.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "core/failure.h"
#include "platform/platform.h"

namespace quorvane::testing {

class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string bytes = {}) : bytes_(std::move(bytes)) {}

  std::size_t read(char* buffer, std::size_t n, Location location) override {
    std::size_t got = read_at(position_, buffer, n, location);
    position_ += got;
    return got;
  }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n, Location) override {
    ++reads;
    if (offset >= bytes_.size()) return 0;
    std::size_t got = std::min<std::size_t>(n, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, got);
    return got;
  }
  std::uint64_t size(Location) override { return bytes_.size(); }
  void write(std::string_view bytes, Location) override { bytes_.append(bytes); }
  void truncate(std::uint64_t length, Location) override {
    bytes_.resize(std::min<std::uint64_t>(length, bytes_.size()));
  }
  void close(Location) override {}

  const std::string& bytes() const { return bytes_; }
  int reads = 0;

 private:
  std::string bytes_;
  std::uint64_t position_ = 0;
};

/// A MemoryFile that reads concurrently when `concurrent` is true, counting the reads made on
/// other threads than its maker's in `concurrent_reads` (not in `reads`), and whose reads
/// that start at `failing_offset` fail with a device fault, on whichever thread.
class ConcurrentMemoryFile : public MemoryFile {
 public:
  explicit ConcurrentMemoryFile(std::string bytes, bool concurrent = true,
                                std::uint64_t failing_offset = UINT64_MAX)
      : MemoryFile(std::move(bytes)), concurrent_(concurrent), failing_offset_(failing_offset) {}

  bool reads_concurrently() const override { return concurrent_; }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override {
    if (offset == failing_offset_) fail(code::kDeviceFault, location);
    if (std::this_thread::get_id() == maker_)
      return MemoryFile::read_at(offset, buffer, n, location);
    concurrent_reads.fetch_add(1);
    if (offset >= bytes().size()) return 0;
    return bytes().copy(buffer, n, offset);
  }

  std::atomic<int> concurrent_reads{0};

 private:
  bool concurrent_;
  std::uint64_t failing_offset_;
  std::thread::id maker_ = std::this_thread::get_id();
};

}  // namespace quorvane::testing
