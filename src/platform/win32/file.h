// Files open on Windows: WindowsFile reads and writes through its handle, and the checks and
// steps that the platform's opens share.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/locations.h"
#include "platform/platform.h"

namespace quorvane {

/// A file read and written through its handle, which it closes.
class WindowsFile : public File {
 public:
  /// With `lock_holder`, the close first hands it a duplicate of the handle, so that the
  /// file's lock lasts until the holder is closed.
  explicit WindowsFile(HANDLE handle, HANDLE* lock_holder = nullptr)
      : handle_(handle), lock_holder_(lock_holder) {}
  ~WindowsFile() override;
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  std::size_t read(char* buffer, std::size_t n, Location location) override;
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override;
  std::uint64_t size(Location location) override;
  void write(std::string_view bytes, Location location) override;
  void truncate(std::uint64_t length, Location location) override;
  void close(Location location) override;

 private:
  HANDLE handle_;
  HANDLE* lock_holder_;
};

/// Opens an existing file for reading, shared with every other access; `flags` are the
/// CreateFileW flags and attributes.
HANDLE open_existing(const std::string& path, DWORD flags, Location location);

/// Refuses, as access denied, a handle that is not a plain file on a disk: a directory, a
/// reparse point (a symbolic link or junction, when it was opened as itself), a pipe or a
/// device.
void require_plain_file(HANDLE handle, Location location);

/// Empties the file from its start.
void empty_file(HANDLE handle, Location location);

}  // namespace quorvane
