// The operating system as the run sees it: files, the console, the stop key and the command
// interpreter. Abstract so that tests can replace one call (PlatformWrapper) and inject the
// faults a real system rarely shows; PosixPlatform is the real one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sites.h"

namespace quorvane {

/// An open file. Every call that fails throws a Failure with the given location.
/// The destructor closes quietly; close() reports an error (a full disk often shows there).
class File {
 public:
  virtual ~File() = default;
  /// Reads up to `n` bytes at the current position; fewer only at the end of the file.
  virtual std::size_t read(char* buffer, std::size_t n, Site site) = 0;
  /// Reads up to `n` bytes at byte `offset`, leaving the current position alone; fewer only
  /// at the end of the file.
  virtual std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n, Site site) = 0;
  /// The file's present length in bytes.
  virtual std::uint64_t size(Site site) = 0;
  /// Writes all of `bytes` at once; a write that stores fewer bytes is failure 61.
  virtual void write(std::string_view bytes, Site site) = 0;
  /// Cuts the file back to its first `length` bytes (a file open for writing).
  virtual void truncate(std::uint64_t length, Site site) = 0;
  /// Closes the file and reports the close's error; afterwards the file is unusable.
  virtual void close(Site site) = 0;
};

/// The screen. Output never fails: a console that went away is written to as if it were there.
class Console {
 public:
  virtual ~Console() = default;
  /// Empties the screen and puts the cursor in its top-left corner.
  virtual void clear() = 0;
  /// Shows one item at the cursor; an item that would not fit before the right edge first
  /// moves to the next line.
  virtual void item(std::string_view text) = 0;
  /// Moves to the start of the next line.
  virtual void line_end() = 0;
  /// Hands everything shown so far to the device.
  virtual void flush() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  /// Opens an existing file for reading only. When no file has exactly that name, the one
  /// entry of its directory whose name matches ignoring ASCII letter case is opened.
  virtual std::unique_ptr<File> open_read(const std::string& path, Site site) = 0;
  /// Creates the file, or empties an existing one, for writing from its start.
  virtual std::unique_ptr<File> create(const std::string& path, Site site) = 0;
  /// Deletes a file.
  virtual void remove(const std::string& path, Site site) = 0;
  /// Runs `command` through the command interpreter and waits for it to end. Its exit status
  /// is not looked at; only a refusal to start it fails.
  virtual void run_command(const std::string& command, Site site) = 0;
  virtual Console& console() = 0;
  /// True once the user has pressed the stop key (Ctrl+C).
  virtual bool stop_requested() = 0;
};

/// Forwards every call to another platform, so that a test overrides just the one it needs.
class PlatformWrapper : public Platform {
 public:
  explicit PlatformWrapper(Platform& target) : target_(target) {}
  std::unique_ptr<File> open_read(const std::string& path, Site site) override {
    return target_.open_read(path, site);
  }
  std::unique_ptr<File> create(const std::string& path, Site site) override {
    return target_.create(path, site);
  }
  void remove(const std::string& path, Site site) override { target_.remove(path, site); }
  void run_command(const std::string& command, Site site) override {
    target_.run_command(command, site);
  }
  Console& console() override { return target_.console(); }
  bool stop_requested() override { return target_.stop_requested(); }

 protected:
  Platform& target() { return target_; }

 private:
  Platform& target_;
};

/// Forwards every call to another file; the file-level counterpart of PlatformWrapper.
class FileWrapper : public File {
 public:
  explicit FileWrapper(std::unique_ptr<File> target) : target_(std::move(target)) {}
  std::size_t read(char* buffer, std::size_t n, Site site) override {
    return target_->read(buffer, n, site);
  }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n, Site site) override {
    return target_->read_at(offset, buffer, n, site);
  }
  std::uint64_t size(Site site) override { return target_->size(site); }
  void write(std::string_view bytes, Site site) override { target_->write(bytes, site); }
  void truncate(std::uint64_t length, Site site) override { target_->truncate(length, site); }
  void close(Site site) override { target_->close(site); }

 private:
  std::unique_ptr<File> target_;
};

}  // namespace quorvane
