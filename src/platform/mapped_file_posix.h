// A file open on POSIX, its bytes read through mapped windows guarded against SIGBUS where
// that pays, by pread elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/locations.h"
#include "platform/platform.h"

namespace quorvane {

/// Lets a guarded copy from a mapping survive a page that cannot be read (SIGBUS); any other
/// SIGBUS ends the process as before. Called once, before the first read.
void install_bus_error_handler();

// A regular file's bytes are read through a read-only mapping of one window of it at a time,
// which saves a system call per positioned read. A window starts at a multiple of its size
// (so of every page size) and ends at the file's length when it was mapped. Windows of 2 MB
// or more are placed so that the system can map a large page of the page cache with one
// fault: with 1 MB windows, 32,767 reads 16 KB apart took ten times the faults and 2.5 times
// as long. The one difference from pread: when the file is cut short while a window is
// mapped, the bytes of the new last page that lie past the new end read as zeros.
// That holds when the page cache keeps the file in large pieces, as it does for a file
// written in large writes. A file that grew in small appends, as a board writes its posts one
// by one, is kept in pages of 4 KB, and then every few reads cost a fault, dearer than a
// pread. So once two windows have been read, and whenever the mapping moves on after that,
// when the mapped reads have taken more than one fault for every 4 reads (faults of the rest
// of the process in that time, such as a growing table, counted in), the mapping ends and the
// rest of the file is read by pread. On 32,767 reads of 256 bytes 16 KB apart, mapped windows
// took 1,494 faults in all on a file written at once and 12,197 on one written in 4 KB
// appends; 16 and 79 ms, pread 47 and 57 ms.
class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t read(char* buffer, std::size_t n, Location location) override;

  /// Served from the mapping where it holds the bytes; the rest (the end of the file, a page
  /// that cannot be read, a file that cannot be mapped) by pread, which gives the short read
  /// or the failure.
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override;

  /// Once the mapping has given way to pread (or the file could not be mapped).
  bool reads_concurrently() override { return !mappable_; }
  std::size_t read_at_concurrently(std::uint64_t offset, char* buffer, std::size_t n,
                                   Location location) override {
    return read_direct(offset, buffer, n, location);
  }

  std::uint64_t size(Location location) override;
  void write(std::string_view bytes, Location location) override;
  void truncate(std::uint64_t length, Location location) override;
  void close(Location location) override;

 private:
  std::size_t read_direct(std::uint64_t offset, char* buffer, std::size_t n,
                          Location location) const;

  // Copies what the window holds of the `n` bytes at `offset`, first mapping the window that
  // holds `offset` when the present one does not; 0 when those bytes are not mapped.
  std::size_t copy_mapped(std::uint64_t offset, char* buffer, std::size_t n);

  // Maps the window that holds `offset`, cut at the file's present end; false when there is
  // no byte to map there or the file cannot be mapped.
  bool map_window(std::uint64_t offset);

  // True when the mapped reads so far took more faults than pread would be worth.
  bool mapping_costs_faults() const;

  void drop_window();

  int fd_;
  bool mappable_ = true;

 protected:
  int descriptor() const { return fd_; }

 private:
  char* window_ = nullptr;  // read-only (PROT_READ)
  std::uint64_t window_offset_ = 0;
  std::size_t window_length_ = 0;
  std::size_t windows_left_ = 0;  // windows given up for the next one
  std::size_t mapped_reads_ = 0;
  long faults_before_mapping_ = 0;
};

}  // namespace quorvane
