// The report file on Windows: the lock waited for a bounded time.
#include "platform/win32/report_file.h"

#include <algorithm>
#include <string_view>

#include "platform/lock_wait.h"
#include "platform/win32/file.h"
#include "platform/win32/process.h"
#include "platform/win32/wide_text.h"

namespace quorvane {
namespace {

// Writes one line to standard error; what cannot be written is dropped.
void tell_standard_error(const std::string& line) {
  HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (errors != nullptr && errors != INVALID_HANDLE_VALUE) {
    ::WriteFile(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
}

// Takes the exclusive lock on the whole file; while another process holds it, says so once
// on standard error and waits up to `wait` seconds (then failure 75), ending the wait with
// Stopped when the stop key is pressed.
void lock_waiting(HANDLE handle, const std::string& path, double wait, Location location) {
  const ULONGLONG start = ::GetTickCount64();
  bool told = false;
  for (;;) {
    OVERLAPPED whole{};
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &whole)) {
      return;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION) fail_last_error(location);
    if (stop_key_pressed()) throw Stopped{};
    double left = wait - static_cast<double>(::GetTickCount64() - start) / 1000;
    if (left <= 0) throw lock_wait_failure(wait, 0, location);
    if (!told) {
      tell_standard_error("quorvane: " + path + " is locked by another process; waiting up to " +
                          seconds_text(wait) + " seconds for it\r\n");
      told = true;
    }
    ::Sleep(static_cast<DWORD>(std::min(left, 0.05) * 1000) + 1);
  }
}

}  // namespace

std::unique_ptr<File> open_report_file(const std::string& path, double wait, HANDLE& lock_holder,
                                       Location location) {
  HANDLE handle =
      ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail_last_error(location);
  auto file = std::make_unique<WindowsFile>(handle, &lock_holder);
  require_plain_file(handle, location);
  lock_waiting(handle, path, wait, location);
  return file;  // emptied by truncate(0), once the run has made its work files
}

}  // namespace quorvane
