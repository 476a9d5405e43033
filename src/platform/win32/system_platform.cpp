// Windows: files through the Win32 API (names match without regard to case natively), the
// console window, Ctrl+C and Ctrl+Break through a console control handler, and the sort run
// by the command interpreter named by COMSPEC.
#define WIN32_LEAN_AND_MEAN
#include "platform/system_platform.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lock_wait.h"
#include "platform/os_error.h"
#include "platform/replacing_file.h"
#include "platform/stdout_console.h"
#include "platform/win32/wide_text.h"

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

class WindowsFile : public File {
 public:
  /// With `lock_holder`, the close first hands it a duplicate of the handle, so that the
  /// file's lock lasts until the holder is closed.
  explicit WindowsFile(HANDLE handle, HANDLE* lock_holder = nullptr)
      : handle_(handle), lock_holder_(lock_holder) {}
  ~WindowsFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }

  std::size_t read(char* buffer, std::size_t n, Location location) override {
    std::size_t done = 0;
    while (done < n) {
      DWORD got = 0;
      DWORD ask = static_cast<DWORD>(std::min<std::size_t>(n - done, kChunk));
      if (!::ReadFile(handle_, buffer + done, ask, &got, nullptr)) fail_last_error(location);
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override {
    LARGE_INTEGER here{}, zero{};
    if (!::SetFilePointerEx(handle_, zero, &here, FILE_CURRENT)) fail_last_error(location);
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
        fail_last_error(location);
      }
      if (got == 0) break;
      done += got;
    }
    if (!::SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN)) fail_last_error(location);
    return done;
  }

  std::uint64_t size(Location location) override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_, &size)) fail_last_error(location);
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void write(std::string_view bytes, Location location) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD put = 0;
      DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunk));
      if (!::WriteFile(handle_, bytes.data() + done, ask, &put, nullptr)) fail_last_error(location);
      if (put == 0) fail(code::kDiskFull, location);
      done += put;
    }
  }

  void truncate(std::uint64_t length, Location location) override {
    LARGE_INTEGER here{}, zero{}, end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    if (!::SetFilePointerEx(handle_, zero, &here, FILE_CURRENT)) fail_last_error(location);
    if (!::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_)) {
      fail_last_error(location);
    }
    if (!::SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN)) fail_last_error(location);
  }

  void close(Location location) override {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (lock_holder_ != nullptr && *lock_holder_ == INVALID_HANDLE_VALUE) {
      HANDLE self = ::GetCurrentProcess();
      if (!::DuplicateHandle(self, handle, self, lock_holder_, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        *lock_holder_ = INVALID_HANDLE_VALUE;
      }
    }
    if (!::CloseHandle(handle)) fail_last_error(location);
  }

 private:
  HANDLE handle_;
  HANDLE* lock_holder_;
};

/// The value of COMSPEC less the blanks at its start; failure 5 when there is no COMSPEC.
std::wstring command_interpreter(Location location) {
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    DWORD n = ::GetEnvironmentVariableW(L"COMSPEC", value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) fail(code::kOutOfDomain, location);
    if (n < value.size()) {
      value.resize(n);
      break;
    }
    value.resize(n);  // too small: n is the size needed, with the terminating null
  }
  value.erase(0, value.find_first_not_of(L' '));
  return value;
}

// STATUS_CONTROL_C_EXIT: the exit code of a process that Ctrl+C or Ctrl+Break ended.
constexpr DWORD kEndedByCtrlC = 0xC000013A;

// Opens an existing file for reading, shared with every other access; `flags` are the
// CreateFileW flags and attributes.
HANDLE open_existing(const std::string& path, DWORD flags, Location location) {
  HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail_last_error(location);
  return handle;
}

// Refuses, as access denied, a handle that is not a plain file on a disk: a directory, a
// reparse point (a symbolic link or junction, when it was opened as itself), a pipe or a
// device.
void require_plain_file(HANDLE handle, Location location) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) fail(code::kAccessDenied, location);
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) fail_last_error(location);
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (info.dwFileAttributes & kNotPlain) fail(code::kAccessDenied, location);
}

// Empties the file from its start.
void empty_file(HANDLE handle, Location location) {
  LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(handle, zero, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
    fail_last_error(location);
  }
}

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
    if (g_stop_pressed) throw Stopped{};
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

class WindowsPlatform : public Platform {
 public:
  WindowsPlatform() : console_(make_stdout_console()) {
    // A drive that is not ready or a damaged disk fails the call instead of asking the user.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ::SetConsoleCtrlHandler(note_stop_key, TRUE);
  }
  ~WindowsPlatform() override {
    if (report_lock_ != INVALID_HANDLE_VALUE) ::CloseHandle(report_lock_);
  }

  std::unique_ptr<File> open_read(const std::string& path, Location location) override {
    HANDLE handle = open_existing(path, FILE_ATTRIBUTE_NORMAL, location);
    auto file = std::make_unique<WindowsFile>(handle);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info)) fail_last_error(location);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) fail(code::kAccessDenied, location);
    return file;
  }

  std::unique_ptr<File> open_regular(const std::string& path, Location location) override {
    HANDLE handle = open_existing(path, FILE_FLAG_OPEN_REPARSE_POINT, location);
    auto file = std::make_unique<WindowsFile>(handle);
    require_plain_file(handle, location);
    return file;
  }

  std::unique_ptr<File> create(const std::string& path, Location location) override {
    HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail_last_error(location);
    auto file = std::make_unique<WindowsFile>(handle);
    require_plain_file(handle, location);
    empty_file(handle, location);
    return file;
  }

  // A link here is followed: making one takes rights that only the sysop gives.
  std::unique_ptr<File> create_report(const std::string& path, Location location) override {
    std::optional<double> wait = lock_wait_seconds(std::getenv(kLockWaitVariable));
    if (!wait) fail(code::kOutOfDomain, location);
    HANDLE handle =
        ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail_last_error(location);
    auto file = std::make_unique<WindowsFile>(handle, &report_lock_);
    require_plain_file(handle, location);
    lock_waiting(handle, path, *wait, location);
    return file;  // emptied by truncate(0), once the run has made its work files
  }

  // create opens a leftover as it finds it and empties it, refusing what is not a plain file.
  void remove_leftover(const std::string&, Location) override {}

  std::unique_ptr<ReplacingFile> replace_file(const std::string& path, Location location) override {
    return make_replacing_file(path, location);
  }

  void write_output(std::string_view bytes, Location location) override {
    write_standard_output(bytes, location);
  }

  void remove(const std::string& path, Location location) override {
    if (!::DeleteFileW(wide(path).c_str())) fail_last_error(location);
  }

  SortOutcome sort(const SortJob& job) override {
    console_->flush();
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

  Console& console() override { return *console_; }

  /// In a console window the line goes through WriteConsoleW, ending CR LF; anywhere else its
  /// bytes pass unchanged with "\n", as standard output's do.
  void error_line(std::string_view text) override {
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (::GetConsoleMode(err, &mode)) {
      std::wstring line = wide(std::string(text)) + L"\r\n";
      DWORD written = 0;
      ::WriteConsoleW(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      return;
    }
    std::string line(text);
    line += '\n';
    for (std::size_t done = 0; done < line.size();) {
      DWORD written = 0;
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(line.size() - done, kChunk));
      if (!::WriteFile(err, line.data() + done, chunk, &written, nullptr) || written == 0) return;
      done += written;
    }
  }

  bool stop_requested() override { return g_stop_pressed; }

  bool utf8_locale() const override { return true; }

  bool is_directory(const std::string& path) const override {
    DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::string current_directory() const override {
    DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring name(n, L'\0');
    if (n == 0 || ::GetCurrentDirectoryW(n, name.data()) + 1 != n) return {};
    name.pop_back();
    return narrow(name);
  }

  std::thread start_thread(std::function<void()> task) override {
    return system_threads().start_thread(std::move(task));
  }

  unsigned spare_processors() const override { return system_threads().spare_processors(); }

 private:
  std::unique_ptr<Console> console_;
  HANDLE report_lock_ = INVALID_HANDLE_VALUE;  // keeps the report file's lock after its close
};

}  // namespace

bool open_standard_streams() {
  return true;  // a missing standard handle is never handed to a file the run opens
}

std::unique_ptr<Platform> make_system_platform() {
  return std::make_unique<WindowsPlatform>();
}

void end_by_stop_key() {
  ::ExitProcess(kStopStatus);
}

}  // namespace quorvane
