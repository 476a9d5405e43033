/*
 * Reads a directory through one descriptor: opened first, handed to a stream, then used again to
 * look at each entry relative to it. Entries are gathered in the stream's order, unsorted, and a
 * failure to open or read throws instead of giving a partial list.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/os_error.h"

namespace quorvane {
namespace {

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::kDevice;
  return FileKind::kOther;
}

// Closes the directory stream, and with it its descriptor.
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::vector<DirectoryEntry> list_directory(const std::string& path, Location location) {
  const std::string name = path.empty() ? "." : path;
  // O_DIRECTORY makes the open fail for anything that is not a directory.
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail_os(errno, location, name);
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
  if (!dir) {
    // The descriptor is still ours when fdopendir fails; errno is saved first because close may
    // change it.
    const int error = errno;
    ::close(fd);
    fail_os(error, location);
  }
  std::vector<DirectoryEntry> entries;
  for (;;) {
    // readdir gives null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) fail_os(errno, location);
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat st;
    // Flags of 0 follow symbolic links, so a link whose target is missing is left out.
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0) continue;
    entries.push_back({.name = entry->d_name,
                       .kind = kind_of(st.st_mode),
                       .modified = static_cast<std::int64_t>(st.st_mtime)});
  }
  return entries;
}

}  // namespace quorvane
