// The report file on Windows: the lock tried by LockFileEx.
#include "platform/win32/report_file.h"

#include "platform/lock_wait.h"
#include "platform/win32/file.h"
#include "platform/win32/process.h"
#include "platform/win32/wide_text.h"

namespace quorvane {
namespace {

// The exclusive lock of the whole file open on `handle`. Windows does not say who holds it.
class HandleLock : public TryLock {
 public:
  explicit HandleLock(HANDLE handle) : handle_(handle) {}
  bool try_take(Location location) override {
    OVERLAPPED whole{};
    if (::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &whole)) {
      return true;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION) fail_last_error(location);
    return false;
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<File> open_report_file(const std::string& path, const LockWait& wait,
                                       HANDLE& lock_holder, Location location) {
  HANDLE handle =
      ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail_last_error(location);
  auto file = std::make_unique<WindowsFile>(handle, &lock_holder);
  require_plain_file(handle, location);
  HandleLock lock(handle);
  wait_for_lock(lock, wait, stop_key_pressed, location);
  return file;  // emptied by truncate(0), once the run has made its work files
}

}  // namespace quorvane
