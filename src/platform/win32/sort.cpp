// The sort on Windows, run by the command interpreter with the standard handles of the
// process and an environment of its own.
#include "platform/win32/sort.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "platform/win32/process.h"
#include "platform/win32/wide_text.h"

namespace quorvane {
namespace {

/// The value of COMSPEC less the blanks at its start; failure 5 when there is no COMSPEC.
std::wstring command_interpreter(Location location) {
  std::optional<std::wstring> value = environment_variable(L"COMSPEC");
  if (!value) fail(code::kOutOfDomain, location);
  value->erase(0, value->find_first_not_of(L' '));
  return *value;
}

// STATUS_CONTROL_C_EXIT: the exit code of a process that Ctrl+C or Ctrl+Break ended.
constexpr DWORD kEndedByCtrlC = 0xC000013A;

// This process's environment with NoDefaultCurrentDirectoryInExePath set, so that the
// command interpreter looks for the sort on PATH only and never in the current directory.
std::wstring sort_environment() {
  constexpr std::wstring_view kSetting = L"NoDefaultCurrentDirectoryInExePath=";
  std::wstring block;
  if (wchar_t* env = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = env; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      std::wstring_view text(entry);
      bool same =
          text.size() >= kSetting.size() &&
          ::CompareStringOrdinal(text.data(), static_cast<int>(kSetting.size()), kSetting.data(),
                                 static_cast<int>(kSetting.size()), TRUE) == CSTR_EQUAL;
      if (!same) block.append(text).push_back(L'\0');
    }
    ::FreeEnvironmentStringsW(env);
  }
  block.append(kSetting).append(L"1").push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

}  // namespace

SortOutcome run_sort(const SortJob& job) {
  std::wstring program = command_interpreter(job.start);
  std::wstring line =
      L"\"" + program + L"\" /C sort < " + wide(job.input) + L" > " + wide(job.output);
  std::wstring environment = sort_environment();
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO cursor;
  bool on_console = ::GetConsoleScreenBufferInfo(out, &cursor) != 0;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                        &process)) {
    fail_last_error(job.start);
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  bool known = ::GetExitCodeProcess(process.hProcess, &exit_code) != 0;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (!known) fail_last_error(job.start);
  // Whatever the command showed is written over by the lines that follow.
  if (on_console) ::SetConsoleCursorPosition(out, cursor.dwCursorPosition);
  return {.exited = true,
          .status = static_cast<int>(exit_code),
          .interrupted = exit_code == kEndedByCtrlC};
}

}  // namespace quorvane
