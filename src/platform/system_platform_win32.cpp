// Windows: files through the Win32 API (names match without regard to case natively), the
// console window, Ctrl+C and Ctrl+Break through a console control handler, and the command
// interpreter named by COMSPEC.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/os_error.h"
#include "platform/stdout_console.h"
#include "platform/system_platform.h"

namespace quorvane {
namespace {

constexpr DWORD kChunk = DWORD{1} << 30;
constexpr int kStopStatus = 130;  // as a shell reports a program ended by Ctrl+C on POSIX

std::atomic<bool> g_stop_pressed{false};

// Runs on a thread of its own when the user presses Ctrl+C or Ctrl+Break: only notes it.
BOOL WINAPI note_stop_key(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_stop_pressed = true;
  return TRUE;
}

[[noreturn]] void fail_last_error(Site site) {
  fail_os(static_cast<int>(::GetLastError()), site);
}

/// A name of the program's own character set (the one its arguments came in) as UTF-16.
std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

class WindowsFile : public File {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  ~WindowsFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }

  std::size_t read(char* buffer, std::size_t n, Site site) override {
    std::size_t done = 0;
    while (done < n) {
      DWORD got = 0;
      DWORD ask = static_cast<DWORD>(std::min<std::size_t>(n - done, kChunk));
      if (!::ReadFile(handle_, buffer + done, ask, &got, nullptr)) fail_last_error(site);
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n, Site site) override {
    LARGE_INTEGER here{}, zero{};
    if (!::SetFilePointerEx(handle_, zero, &here, FILE_CURRENT)) fail_last_error(site);
    std::size_t done = 0;
    while (done < n) {
      // A read at an offset moves the file pointer of a handle like this one: put it back.
      OVERLAPPED at{};
      std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD got = 0;
      DWORD ask = static_cast<DWORD>(std::min<std::size_t>(n - done, kChunk));
      if (!::ReadFile(handle_, buffer + done, ask, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        fail_last_error(site);
      }
      if (got == 0) break;
      done += got;
    }
    if (!::SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN)) fail_last_error(site);
    return done;
  }

  std::uint64_t size(Site site) override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_, &size)) fail_last_error(site);
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void write(std::string_view bytes, Site site) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD put = 0;
      DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunk));
      if (!::WriteFile(handle_, bytes.data() + done, ask, &put, nullptr)) fail_last_error(site);
      if (put == 0) fail(code::kDiskFull, site);
      done += put;
    }
  }

  void truncate(std::uint64_t length, Site site) override {
    LARGE_INTEGER here{}, zero{}, end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    if (!::SetFilePointerEx(handle_, zero, &here, FILE_CURRENT)) fail_last_error(site);
    if (!::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_)) {
      fail_last_error(site);
    }
    if (!::SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN)) fail_last_error(site);
  }

  void close(Site site) override {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) fail_last_error(site);
  }

 private:
  HANDLE handle_;
};

/// The value of COMSPEC less the blanks at its start; failure 5 when there is no COMSPEC.
std::wstring command_interpreter(Site site) {
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    DWORD n = ::GetEnvironmentVariableW(L"COMSPEC", value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) fail(code::kIllegalCall, site);
    if (n < value.size()) {
      value.resize(n);
      break;
    }
    value.resize(n);  // too small: n is the size needed, with the terminating null
  }
  value.erase(0, value.find_first_not_of(L' '));
  return value;
}

class WindowsPlatform : public Platform {
 public:
  WindowsPlatform() : console_(make_stdout_console()) {
    // A drive that is not ready or a damaged disk fails the call instead of asking the user.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ::SetConsoleCtrlHandler(note_stop_key, TRUE);
  }

  std::unique_ptr<File> open_read(const std::string& path, Site site) override {
    HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail_last_error(site);
    auto file = std::make_unique<WindowsFile>(handle);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info)) fail_last_error(site);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) fail(code::kAccessDenied, site);
    return file;
  }

  std::unique_ptr<File> create(const std::string& path, Site site) override {
    HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail_last_error(site);
    return std::make_unique<WindowsFile>(handle);
  }

  void remove(const std::string& path, Site site) override {
    if (!::DeleteFileW(wide(path).c_str())) fail_last_error(site);
  }

  void run_command(const std::string& command, Site site) override {
    console_->flush();
    std::wstring program = command_interpreter(site);
    std::wstring line = L"\"" + program + L"\" /C " + wide(command);
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO cursor;
    bool on_console = ::GetConsoleScreenBufferInfo(out, &cursor) != 0;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
      fail_last_error(site);
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Whatever the command showed is written over by the lines that follow.
    if (on_console) ::SetConsoleCursorPosition(out, cursor.dwCursorPosition);
  }

  Console& console() override { return *console_; }
  bool stop_requested() override { return g_stop_pressed; }

 private:
  std::unique_ptr<Console> console_;
};

}  // namespace

std::unique_ptr<Platform> make_system_platform(const std::string&) {
  return std::make_unique<WindowsPlatform>();
}

void end_by_stop_key() {
  ::ExitProcess(kStopStatus);
}

}  // namespace quorvane
