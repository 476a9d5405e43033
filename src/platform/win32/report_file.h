// The report file on Windows: opened through a link too, and locked against other runs with
// LockFileEx, the lock held past the file's close.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <memory>
#include <string>

#include "core/locations.h"
#include "platform/platform.h"

namespace quorvane {

/// The report file at `path` (Platform::create_report), opened for writing and created when
/// missing, a link followed (making one takes rights that only the sysop gives), anything
/// but a plain file refused, and locked by wait_for_lock (lock_wait.h) as `wait` says, the
/// stop key ending the wait. Its close hands a duplicate of its handle to `lock_holder`,
/// which keeps the lock until it is closed. The file keeps the last report until
/// truncate(0) empties it.
std::unique_ptr<File> open_report_file(const std::string& path, const LockWait& wait,
                                       HANDLE& lock_holder, Location location);

}  // namespace quorvane
