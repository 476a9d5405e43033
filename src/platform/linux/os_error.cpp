/*
 * Turns errno values into the failure codes a run reports: fail_os settles the one case that needs
 * the path, and the switch in failure_code_for_errno decides the rest.
 */
#include "platform/os_error.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/path_rules.h"

namespace quorvane {
namespace {

// True when the directory part of `path` names no existing directory.
bool directory_missing(const std::string& path) {
  std::string dir(split_path(path).directory);  // with its "/", which only a directory takes
  // A bare name such as "AREA1.DAT" lies in the current directory; stat on the empty string would
  // fail and make that directory look missing.
  if (dir.empty()) return false;
  struct stat st;
  return ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

}  // namespace

int failure_code_for_errno(int error) {
  switch (error) {
    case ENOENT:
      return code::kFileNotFound;
    case ENOTDIR:
      return code::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return code::kTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return code::kAccessDenied;
    case ENOMEM:
      return code::kOutOfMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return code::kDiskFull;
    case EROFS:
      return code::kWriteProtect;
    case EIO:
      return code::kMediaError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return code::kNotReady;
    default:
      return code::kOtherError;
  }
}

// `error` is a copy, so the stat in directory_missing may overwrite errno without changing what is
// reported.
void fail_os(int error, Location location, const std::string& path) {
  if (error == ENOENT && !path.empty() && directory_missing(path)) {
    fail(code::kPathNotFound, location);
  }
  fail(failure_code_for_errno(error), location);
}

}  // namespace quorvane
