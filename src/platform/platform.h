// The operating system as the run sees it: files, the console, standard error, the stop key
// and the external sort. Abstract so that tests can replace one call (PlatformWrapper) and
// inject the faults a real system rarely shows; PosixPlatform is the real one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "core/locations.h"
#include "platform/directory_listing.h"
#include "platform/file_facts.h"
#include "platform/path_rules.h"
#include "platform/threads.h"

namespace quorvane {

/// An open file. Every call that fails throws a Failure with the given location.
/// The destructor closes quietly; close() reports an error (a full disk often shows there).
class File {
 public:
  virtual ~File() = default;
  /// Reads up to `n` bytes at the current position; fewer only at the end of the file.
  virtual std::size_t read(char* buffer, std::size_t n, Location location) = 0;
  /// Reads up to `n` bytes at byte `offset`, leaving the current position alone; fewer only
  /// at the end of the file.
  virtual std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                              Location location) = 0;
  /// True when read_at may be called from several threads at once, and pieces read so are
  /// worth reading on helper threads: the file is read by positional reads, not through a
  /// mapping. Fixed when the file is made; a file that does not say so is read on one thread.
  virtual bool reads_concurrently() const { return false; }
  /// The file's present length in bytes.
  virtual std::uint64_t size(Location location) = 0;
  /// Writes all of `bytes` at once; a write that stores fewer bytes is failure 61.
  virtual void write(std::string_view bytes, Location location) = 0;
  /// Cuts the file back to its first `length` bytes (a file open for writing).
  virtual void truncate(std::uint64_t length, Location location) = 0;
  /// Closes the file and reports the close's error; afterwards the file is unusable.
  virtual void close(Location location) = 0;
};

/// A new file that takes the place of another in one step once it is whole (a list run's
/// output): written, then committed. Until the commit the file it replaces is as it was;
/// destroyed uncommitted, the new file is removed and nothing of it stays behind.
class ReplacingFile {
 public:
  virtual ~ReplacingFile() = default;
  /// Writes all of `bytes` after what was written before; a write that stores fewer is
  /// failure 61.
  virtual void write(std::string_view bytes, Location location) = 0;
  /// Flushes what was written to disk ahead of the commit, while the new file has no name (a
  /// failure at `sync`), so that several files can wait for the disk at once on threads of
  /// their own; nothing where the file is not on a disk yet. The commit flushes what is left.
  virtual void flush(Location sync) { (void)sync; }
  /// Flushes the new file to disk (a failure at `sync`) and renames it over the file it
  /// replaces (a failure at `rename`); afterwards the file is unusable.
  virtual void commit(Location sync, Location rename) = 0;
};

/// The screen, on standard output. A console that went away (a closed pipe, a terminal hung up)
/// is written to as if it were there; a write that the device refuses for any other cause (a
/// full disk) throws its Failure at Location::kWriteStandardOutput, once: after it all output
/// is dropped. Any call that writes may throw it, since output is buffered.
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

/// The two work files of the sort and the locations of its steps.
struct SortJob {
  std::string input;       // read by the sort
  Location open_input;     // opening `input`
  std::string output;      // created or emptied for the sorted lines
  Location create_output;  // creating `output`
  Location start;          // finding and starting the sort
};

/// How the sort ended.
struct SortOutcome {
  bool exited = true;        // false: a signal ended it
  int status = 0;            // its exit status, or the number of the signal that ended it
  bool interrupted = false;  // ended by the stop key's own signal (Ctrl+C reaches it too)
};

/// How create_report waits for the report file's lock while another process holds it.
struct LockWait {
  double seconds = 0;             // how long before the run gives up; 0: not at all
  std::function<void()> on_wait;  // called once as the wait starts (to say so), if set
};

/// The operating system as the run sees it; its threads too (Threads).
class Platform : public Threads {
 public:
  /// Opens an existing file for reading only. When no file has exactly that name, the one
  /// entry of its directory whose name matches ignoring ASCII letter case is opened. A node
  /// list (opened at Location::kOpenNodeList) that is a device other than /dev/null is access
  /// denied (75). A pipe or terminal that the process was given is read as it delivers, and a
  /// read of it waiting there ends with Stopped once the stop key is pressed.
  virtual std::unique_ptr<File> open_read(const std::string& path, Location location) = 0;
  /// Opens an existing regular file for reading, never through a symbolic link and without
  /// case matching: a link, a FIFO, a device or a directory there is access denied (75).
  virtual std::unique_ptr<File> open_regular(const std::string& path, Location location) = 0;
  /// Creates the file, or empties an existing regular one, for writing from its start; never
  /// through a symbolic link: anything but a regular file there is access denied (75), as is a
  /// regular file of another user that has further hard links.
  virtual std::unique_ptr<File> create(const std::string& path, Location location) = 0;
  /// Opens the report file for writing, creating it, by create's rules; but a symbolic link
  /// that belongs to the running user is followed to its target (a link of anyone else is
  /// refused), the links on the way are the user's own or root's, and a file of another user's
  /// in a directory that anyone but that user may write is refused. The file is locked against
  /// other runs: while another process holds the lock, this one calls `wait.on_wait` once and
  /// waits, for `wait.seconds`, then gives up with access denied (75) naming the holder where
  /// the system tells (wait_for_lock, lock_wait.h). The lock is held until the platform ends,
  /// past the file's close. A stop key pressed while waiting ends the wait with Stopped. The
  /// file keeps the last report until truncate(0) empties it.
  virtual std::unique_ptr<File> create_report(const std::string& path, const LockWait& wait,
                                              Location location) = 0;
  /// Takes away a work file that an earlier run left under `path`, by the rules create makes
  /// it by, so that a leftover that create would refuse is refused before anything is
  /// written; nothing there is no failure.
  virtual void remove_leftover(const std::string& path, Location location) = 0;
  /// Deletes a file.
  virtual void remove(const std::string& path, Location location) = 0;
  /// Makes a new file, for the running user alone to have made, in the directory of `path`,
  /// to be renamed over `path` once whole (ReplacingFile); a failure at `location`. Whatever
  /// stands at `path` (a file, a link) is not opened. A name of one of the process's own
  /// descriptors (POSIX: /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) is written to
  /// that descriptor at the commit instead; anything else under /dev or /proc, and a FIFO,
  /// socket or device that `path` leads to, is access denied (75).
  virtual std::unique_ptr<ReplacingFile> replace_file(const std::string& path,
                                                      Location location) = 0;
  /// Writes all of `bytes` to standard output, unconverted and unbuffered (a list run's
  /// output, in place of the console); a write that fails is a failure at `location`, but a
  /// reader that went away (a closed pipe, a terminal hung up) is written to as if it were
  /// there, as the console is.
  virtual void write_output(std::string_view bytes, Location location) = 0;
  /// Runs the system's sort from `job.input` into `job.output` and waits for it to end.
  /// Failing to open either file or to find or start the sort is a failure at that step's
  /// location; how the sort itself ended is the caller's to judge.
  virtual SortOutcome sort(const SortJob& job) = 0;
  virtual Console& console() = 0;
  /// Writes `text` and a line end to standard error at once, unbuffered. Never fails: an
  /// error stream that went away is written to as if it were there.
  virtual void error_line(std::string_view text) = 0;
  /// The value of the environment variable `name`; nullopt when it is not set.
  virtual std::optional<std::string> environment(std::string_view name) const = 0;
  /// True once the user has pressed the stop key (Ctrl+C).
  virtual bool stop_requested() = 0;
  /// True when text for the user (standard error, a terminal) is read as UTF-8: where the
  /// user's locale says so on POSIX; always on Windows, which writes UTF-8 as UTF-16 there.
  virtual bool utf8_locale() const { return false; }
  /// Cuts a path into its directory part and last component by this system's rules.
  virtual PathParts split_path(std::string_view path) const { return quorvane::split_path(path); }
  /// True when `path` names a directory (through a symbolic link too); false for anything
  /// else, and when the system cannot tell. Only for the words of a diagnostic.
  virtual bool is_directory(const std::string& path) const = 0;
  /// The current directory's full name, or empty when the system cannot tell. Only for the
  /// words of a diagnostic.
  virtual std::string current_directory() const = 0;
  /// What `path` finds, without opening it (file_facts.h); with `any_case`, the file that
  /// open_read would find. Nothing when nothing is there; never fails.
  virtual std::optional<FileFacts> look_at(const std::string& path, bool any_case) const = 0;
  /// Every entry of the directory `path` ("" for the current one), each with its kind and
  /// when it was last written (directory_listing.h); a directory that cannot be read throws
  /// its Failure at `location`.
  virtual std::vector<DirectoryEntry> list_directory(const std::string& path,
                                                     Location location) const = 0;
  /// How many files the process may hold open at once (open_file_limit.h).
  virtual unsigned open_file_limit() const = 0;
  /// The history database `path` (--history), by create_report's rules without its lock:
  /// opened for writing, never emptied, and made empty when `make` and nothing is there (mode
  /// 0666 less the umask); then closed again. Gives the file's real path (absolute, through
  /// every link), for the database library to open by name beside its own files, or nothing
  /// when nothing is there and it is not to be made. A system without one refuses (75).
  virtual std::optional<std::string> history_file(const std::string& path, bool make,
                                                  Location location) {
    (void)path, (void)make;
    throw Failure{code::kAccessDenied, location, "this system keeps no history"};
  }
  /// The real path of the file that open_read finds by `path` (absolute, through every
  /// link, in the directory entry's own letter case); `path` itself where the system cannot
  /// tell.
  virtual std::string real_path(const std::string& path) const { return path; }
  /// The time now, in whole seconds since 1970-01-01T00:00:00Z.
  virtual std::int64_t seconds_now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

/// Forwards every call to another platform, so that a test overrides just the one it needs.
class PlatformWrapper : public Platform {
 public:
  explicit PlatformWrapper(Platform& target) : target_(target) {}
  std::unique_ptr<File> open_read(const std::string& path, Location location) override {
    return target_.open_read(path, location);
  }
  std::unique_ptr<File> open_regular(const std::string& path, Location location) override {
    return target_.open_regular(path, location);
  }
  std::unique_ptr<File> create(const std::string& path, Location location) override {
    return target_.create(path, location);
  }
  std::unique_ptr<File> create_report(const std::string& path, const LockWait& wait,
                                      Location location) override {
    return target_.create_report(path, wait, location);
  }
  void remove_leftover(const std::string& path, Location location) override {
    target_.remove_leftover(path, location);
  }
  void remove(const std::string& path, Location location) override {
    target_.remove(path, location);
  }
  std::unique_ptr<ReplacingFile> replace_file(const std::string& path, Location location) override {
    return target_.replace_file(path, location);
  }
  void write_output(std::string_view bytes, Location location) override {
    target_.write_output(bytes, location);
  }
  SortOutcome sort(const SortJob& job) override { return target_.sort(job); }
  Console& console() override { return target_.console(); }
  void error_line(std::string_view text) override { target_.error_line(text); }
  std::optional<std::string> environment(std::string_view name) const override {
    return target_.environment(name);
  }
  bool stop_requested() override { return target_.stop_requested(); }
  bool utf8_locale() const override { return target_.utf8_locale(); }
  PathParts split_path(std::string_view path) const override { return target_.split_path(path); }
  bool is_directory(const std::string& path) const override { return target_.is_directory(path); }
  std::string current_directory() const override { return target_.current_directory(); }
  std::optional<FileFacts> look_at(const std::string& path, bool any_case) const override {
    return target_.look_at(path, any_case);
  }
  std::vector<DirectoryEntry> list_directory(const std::string& path,
                                             Location location) const override {
    return target_.list_directory(path, location);
  }
  unsigned open_file_limit() const override { return target_.open_file_limit(); }
  std::optional<std::string> history_file(const std::string& path, bool make,
                                          Location location) override {
    return target_.history_file(path, make, location);
  }
  std::string real_path(const std::string& path) const override { return target_.real_path(path); }
  std::int64_t seconds_now() const override { return target_.seconds_now(); }
  std::thread start_thread(std::function<void()> task) override {
    return target_.start_thread(std::move(task));
  }
  unsigned spare_processors() const override { return target_.spare_processors(); }

 protected:
  Platform& target() { return target_; }

 private:
  Platform& target_;
};

/// Forwards every call to another file; the file-level counterpart of PlatformWrapper. It
/// offers no concurrent reads: an override of read_at need not be safe on several threads.
class FileWrapper : public File {
 public:
  explicit FileWrapper(std::unique_ptr<File> target) : target_(std::move(target)) {}
  std::size_t read(char* buffer, std::size_t n, Location location) override {
    return target_->read(buffer, n, location);
  }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override {
    return target_->read_at(offset, buffer, n, location);
  }
  std::uint64_t size(Location location) override { return target_->size(location); }
  void write(std::string_view bytes, Location location) override {
    target_->write(bytes, location);
  }
  void truncate(std::uint64_t length, Location location) override {
    target_->truncate(length, location);
  }
  void close(Location location) override { target_->close(location); }

 private:
  std::unique_ptr<File> target_;
};

}  // namespace quorvane
