#define WIN32_LEAN_AND_MEAN
#include "platform/replacing_file.h"

#include <windows.h>

#include <string>

#include "core/failure.h"
#include "platform/new_file_names.h"
#include "platform/os_error.h"
#include "platform/path_rules.h"
#include "platform/win32/stream_write.h"
#include "platform/win32/wide_text.h"

namespace quorvane {
namespace {

// How many names of its own a new file tries before it gives up (someone else makes them).
constexpr unsigned kNamesTried = 1000;
// How many times a rename refused for the moment is tried, 10 ms apart.
constexpr int kRenameTries = 200;

// Whether process `id` is running: one that cannot be looked at (another user's) counts as
// running.
bool running(DWORD id) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // no such one
  DWORD exit_code = 0;
  bool active = !::GetExitCodeProcess(process, &exit_code) || exit_code == STILL_ACTIVE;
  ::CloseHandle(process);
  return active;
}

// Removes the new files that earlier runs on `path` left behind when killed before renaming
// one: each a file (no folder) whose maker is no longer running. Quietly: one that cannot be
// removed stays.
void remove_leftovers(const std::string& path) {
  const std::string prefix = new_file_prefix(path);
  const std::string directory(split_path(path).directory);
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(wide(directory + prefix + "*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::uint32_t maker = maker_of(narrow(found.cFileName), prefix);
    if (maker == 0 || maker == ::GetCurrentProcessId() || running(maker)) continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    ::DeleteFileW((wide(directory) + found.cFileName).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

class WindowsReplacingFile : public ReplacingFile {
 public:
  WindowsReplacingFile(const std::string& path, Location location) : path_(wide(path)) {
    remove_leftovers(path);
    for (unsigned n = 0; n < kNamesTried; ++n) {
      std::wstring name = wide(new_file_name(path, ::GetCurrentProcessId(), n));
      handle_ = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) {
        temporary_ = name;
        return;
      }
      DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        fail_os(static_cast<int>(error), location);
      }
    }
    fail(code::kAccessDenied, location);  // every name taken: someone else makes them
  }

  ~WindowsReplacingFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    if (!temporary_.empty()) ::DeleteFileW(temporary_.c_str());
  }

  void write(std::string_view bytes, Location location) override {
    write_all(handle_, bytes, location);
  }

  void commit(Location sync, Location rename) override {
    if (!::FlushFileBuffers(handle_)) fail_last_error(sync);
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) fail_last_error(sync);
    move_over(rename);
    temporary_.clear();
  }

 private:
  // Renames the new file over FILE. While another process has FILE open without letting it
  // be replaced (a reader, or a second run renaming its own new file over it at the same
  // moment) the rename is refused for the moment: it is tried again for up to 2 s.
  void move_over(Location location) {
    for (int tries = 1;; ++tries) {
      if (::MoveFileExW(temporary_.c_str(), path_.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return;
      }
      DWORD error = ::GetLastError();
      DWORD attributes = ::GetFileAttributesW(path_.c_str());
      bool directory =
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      bool for_the_moment =
          !directory && (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION);
      if (!for_the_moment || tries == kRenameTries) fail_os(static_cast<int>(error), location);
      ::Sleep(10);
    }
  }

  std::wstring path_;
  std::wstring temporary_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<ReplacingFile> make_replacing_file(const std::string& path, Location location) {
  return std::make_unique<WindowsReplacingFile>(path, location);
}

}  // namespace quorvane
