// Files open on POSIX: PosixFile reads by pread, from any thread; MappedFile reads through
// mapped windows guarded against SIGBUS, from one thread. Which of the two reads a file is
// decided once, when it is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/locations.h"
#include "platform/linux/fd_guard.h"
#include "platform/platform.h"

namespace quorvane {

/// Lets a guarded copy from a mapping survive a page that cannot be read (SIGBUS); any other
/// SIGBUS ends the process as before. Called once, before the first read.
void install_bus_error_handler();

/// A file read and written through its descriptor, which it closes. Its positional reads are
/// preads, which several threads can make at once.
class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t read(char* buffer, std::size_t n, Location location) override;
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override;
  bool reads_concurrently() const override { return true; }
  std::uint64_t size(Location location) override;
  void write(std::string_view bytes, Location location) override;
  void truncate(std::uint64_t length, Location location) override;
  void close(Location location) override;

 protected:
  int descriptor() const { return fd_; }
  /// read_at by pread, whatever the kind of file.
  std::size_t pread_at(std::uint64_t offset, char* buffer, std::size_t n, Location location) const;

 private:
  int fd_;
};

/// A regular file whose positional reads are served from a read-only mapping of one window of
/// it at a time, which saves a system call a read (bench/README.md, "Mapped windows"). A
/// window starts at a multiple of its size and ends at the file's length when it was mapped.
/// The one difference from pread: when the file is cut short while a window is mapped, the
/// bytes of the new last page that lie past the new end read as zeros. Read from one thread.
class MappedFile : public PosixFile {
 public:
  using PosixFile::PosixFile;
  ~MappedFile() override;

  /// Served from the mapping where it holds the bytes; the rest (the end of the file, a page
  /// that cannot be read, a window that cannot be mapped) by pread, which gives the short
  /// read or the failure.
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override;
  bool reads_concurrently() const override { return false; }
  void close(Location location) override;

 private:
  // Maps the window that holds `offset`, cut at the file's present end; false when there is
  // no byte to map there or the file cannot be mapped.
  bool map_window(std::uint64_t offset);
  // Copies what the window holds of the `n` bytes at `offset`, first mapping the window that
  // holds `offset` when the present one does not; 0 when those bytes are not mapped.
  std::size_t copy_mapped(std::uint64_t offset, char* buffer, std::size_t n);
  void drop_window();

  bool mappable_ = true;    // false once a window could not be mapped: pread from then on
  char* window_ = nullptr;  // read-only (PROT_READ)
  std::uint64_t window_offset_ = 0;
  std::size_t window_length_ = 0;
};

/// The file open for reading on the descriptor that `fd` guards, which it takes over: a
/// MappedFile where its pages are cheap to map, a PosixFile otherwise (not a regular file, one
/// of less than 1 MB, or a large one that the page cache keeps in small pages, as a file grown
/// in small appends is kept: bench/README.md, "Reader chosen at open"). Decided here, once.
std::unique_ptr<File> make_read_file(FdGuard& fd);

}  // namespace quorvane
