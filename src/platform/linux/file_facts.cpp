/*
 * Looks a path up by stat, then on request by its last name with letter case ignored, and reduces
 * the result to device, inode and kind.
 */
#include "platform/file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/fd_guard.h"
#include "platform/linux/lookup.h"
#include "platform/path_rules.h"

namespace quorvane {
namespace {

FileFacts facts_of(const struct stat& st) {
  FileFacts facts{.device = static_cast<std::uint64_t>(st.st_dev),
                  .file = static_cast<std::uint64_t>(st.st_ino)};
  if (S_ISREG(st.st_mode)) {
    facts.kind = FileKind::kRegular;
  } else if (S_ISDIR(st.st_mode)) {
    facts.kind = FileKind::kDirectory;
  } else if (S_ISFIFO(st.st_mode)) {
    facts.kind = FileKind::kFifo;
  } else if (S_ISSOCK(st.st_mode)) {
    facts.kind = FileKind::kSocket;
  } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    facts.kind = FileKind::kDevice;
  } else {
    facts.kind = FileKind::kOther;
  }
  return facts;
}

}  // namespace

std::optional<FileFacts> look_at_file(const std::string& path, bool any_case) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return facts_of(st);
  // Only a missing name earns the second look; a failure such as EACCES ends here.
  if (errno != ENOENT || !any_case || path.empty()) return std::nullopt;
  PathParts parts = split_path(path);
  std::string directory = parts.directory.empty() ? "." : std::string(parts.directory);
  FdGuard dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return std::nullopt;
  // No match and several both come back empty: asking for area1.bin where AREA1.BIN and Area1.bin
  // both stand gives no facts.
  std::string other = case_insensitive_match(dir.get(), std::string(parts.name));
  // The flag 0 follows a symbolic link, as stat above does, so both looks describe the target.
  if (other.empty() || ::fstatat(dir.get(), other.c_str(), &st, 0) != 0) return std::nullopt;
  return facts_of(st);
}

}  // namespace quorvane
