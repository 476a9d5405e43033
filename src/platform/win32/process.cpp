// The process on Windows: its environment, the stop key, the end that the stop key makes, and the
// standard streams as the system hands them over.
#include "platform/win32/process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>

#include "platform/system_platform.h"

namespace quorvane {
namespace {

constexpr int kStopStatus = 130;  // as a shell reports a program ended by Ctrl+C on POSIX

std::atomic<bool> g_stop_pressed{false};

// Runs on a thread of its own when the user presses Ctrl+C or Ctrl+Break: only notes it.
BOOL WINAPI note_stop_key(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_stop_pressed = true;
  return TRUE;
}

}  // namespace

std::optional<std::wstring> environment_variable(const wchar_t* name) {
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    DWORD n = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.resize(n);  // too small: n is the size needed, with the terminating null
  }
}

void install_stop_key() {
  ::SetConsoleCtrlHandler(note_stop_key, TRUE);
}

bool stop_key_pressed() {
  return g_stop_pressed;
}

bool open_standard_streams() {
  return true;  // a missing standard handle is never handed to a file the run opens
}

void end_by_stop_key() {
  ::ExitProcess(kStopStatus);
}

}  // namespace quorvane
