/*
 * Lists one folder through a wildcard search, turning each match into an entry with its name, kind
 * and last write time in Unix seconds. A closer owns the search handle once the search has begun.
 * A search that breaks off partway ends in a failure, not in a shortened list.
 */
#define WIN32_LEAN_AND_MEAN
#include "platform/directory_listing.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace quorvane {
namespace {

// FILETIME counts 100 ns steps since 1601-01-01; 11,644,473,600 s lie between that and 1970.
std::int64_t unix_seconds(const FILETIME& time) {
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // The subtraction is signed, so a time before 1970 comes out negative.
  return static_cast<std::int64_t>(ticks / 10'000'000) - 11'644'473'600LL;
}

struct FindCloser {
  HANDLE handle;
  ~FindCloser() { ::FindClose(handle); }
};

}  // namespace

std::vector<DirectoryEntry> list_directory(const std::string& path, Location location) {
  std::string pattern = path.empty() ? std::string(".") : path;
  // A bare drive gets no backslash: "C:*" searches the current directory of that drive, "C:\*" its
  // root.
  if (pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW found;
  HANDLE handle = ::FindFirstFileW(wide(pattern).c_str(), &found);
  if (handle == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return {};  // no entry at all
    fail_last_error(location);
  }
  FindCloser closer{handle};
  std::vector<DirectoryEntry> entries;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({.name = narrow(name),
                       .kind = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                                   ? FileKind::kDirectory
                                   : FileKind::kRegular,
                       .modified = unix_seconds(found.ftLastWriteTime)});
  } while (::FindNextFileW(handle, &found));
  // FindNextFileW returns FALSE at the end and on an error alike; only the last error tells them
  // apart.
  if (::GetLastError() != ERROR_NO_MORE_FILES) fail_last_error(location);
  return entries;
}

}  // namespace quorvane
