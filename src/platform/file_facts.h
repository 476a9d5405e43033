// What a name finds in the file system, looked at without opening it: its kind and which file
// it is, for the checks a run makes before it reads or writes anything (a list run's output
// that would be one of its inputs, a directory where a file is wanted).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

enum class FileKind { kRegular, kDirectory, kFifo, kSocket, kDevice, kOther };

struct FileFacts {
  FileKind kind = FileKind::kRegular;
  std::uint64_t device = 0;  // the file system that holds it (POSIX st_dev, a volume's serial)
  std::uint64_t file = 0;    // the file within it (POSIX st_ino, a file index)
  /// True when both name one file: a hard link, a symbolic link or another spelling of it.
  bool same_file(const FileFacts& other) const {
    return device == other.device && file == other.file;
  }
};

/// What a diagnostic says a file of `kind` is: "is a directory", "is a FIFO", "is a socket",
/// "is a device"; "is no regular file" for anything else but a regular file, which "is a file".
std::string_view special_kind_name(FileKind kind);

/// What `path` finds, through symbolic links. With `any_case`, when no entry has exactly its
/// name, the one entry of its directory whose name matches ignoring ASCII letter case (the
/// file Platform::open_read opens). Nothing when nothing is there or the system cannot tell.
std::optional<FileFacts> look_at_file(const std::string& path, bool any_case);

}  // namespace quorvane
