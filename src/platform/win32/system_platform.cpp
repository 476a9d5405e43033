// Windows: files through the Win32 API (file.h; names match without regard to case
// natively), the report file and its lock (report_file.h), the console window, Ctrl+C and
// Ctrl+Break through a console control handler (process.h), and the sort run by the command
// interpreter named by COMSPEC (sort.h).
#define WIN32_LEAN_AND_MEAN
#include "platform/system_platform.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/open_file_limit.h"
#include "platform/os_error.h"
#include "platform/replacing_file.h"
#include "platform/stdout_console.h"
#include "platform/win32/file.h"
#include "platform/win32/process.h"
#include "platform/win32/report_file.h"
#include "platform/win32/sort.h"
#include "platform/win32/stream_write.h"
#include "platform/win32/wide_text.h"

namespace quorvane {
namespace {

class WindowsPlatform : public Platform {
 public:
  WindowsPlatform() : console_(make_stdout_console()) {
    // A drive that is not ready or a damaged disk fails the call instead of asking the user.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    install_stop_key();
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

  std::unique_ptr<File> create_report(const std::string& path, const LockWait& wait,
                                      Location location) override {
    return open_report_file(path, wait, report_lock_, location);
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
    return run_sort(job);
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
    (void)write_whole(err, line);
  }

  std::optional<std::string> environment(std::string_view name) const override {
    std::optional<std::wstring> value = environment_variable(wide(std::string(name)).c_str());
    return value ? std::optional<std::string>(narrow(*value)) : std::nullopt;
  }

  bool stop_requested() override { return stop_key_pressed(); }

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

  std::optional<FileFacts> look_at(const std::string& path, bool any_case) const override {
    return look_at_file(path, any_case);
  }

  std::vector<DirectoryEntry> list_directory(const std::string& path,
                                             Location location) const override {
    return quorvane::list_directory(path, location);
  }

  unsigned open_file_limit() const override { return quorvane::open_file_limit(); }

  std::thread start_thread(std::function<void()> task) override {
    return system_threads().start_thread(std::move(task));
  }

  unsigned spare_processors() const override { return system_threads().spare_processors(); }

 private:
  std::unique_ptr<Console> console_;
  HANDLE report_lock_ = INVALID_HANDLE_VALUE;  // keeps the report file's lock after its close
};

}  // namespace

std::unique_ptr<Platform> make_system_platform() {
  return std::make_unique<WindowsPlatform>();
}

}  // namespace quorvane
