// Files on Windows: reads and writes in pieces that ReadFile and WriteFile take, and the lock
// of a report file handed on at its close.
#include "platform/win32/file.h"

#include <algorithm>

#include "platform/os_error.h"
#include "platform/win32/stream_write.h"
#include "platform/win32/wide_text.h"

namespace quorvane {

// Closes the handle only if close() has not run; on this path no lock is handed to the holder.
WindowsFile::~WindowsFile() {
  if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
}

// One ReadFile may return fewer bytes than asked, hence the loop; a result below `n` means that a
// read returned nothing more.
std::size_t WindowsFile::read(char* buffer, std::size_t n, Location location) {
  std::size_t done = 0;
  while (done < n) {
    DWORD got = 0;
    // Without the cap, 4 GiB still to read would cast to 0, and the empty read would pass for the
    // end of the file.
    DWORD ask = static_cast<DWORD>(std::min<std::size_t>(n - done, kChunk));
    if (!::ReadFile(handle_, buffer + done, ask, &got, nullptr)) fail_last_error(location);
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::size_t WindowsFile::read_at(std::uint64_t offset, char* buffer, std::size_t n,
                                 Location location) {
  LARGE_INTEGER here{}, zero{};
  if (!::SetFilePointerEx(handle_, zero, &here, FILE_CURRENT)) fail_last_error(location);
  std::size_t done = 0;
  while (done < n) {
    // A read at an offset moves the file pointer of a handle like this one: put it back.
    OVERLAPPED at{};
    std::uint64_t position = offset + done;
    // The position is split into 32-bit halves: 4,294,967,301 gives Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD got = 0;
    DWORD ask = static_cast<DWORD>(std::min<std::size_t>(n - done, kChunk));
    if (!::ReadFile(handle_, buffer + done, ask, &got, &at)) {
      // Given an OVERLAPPED, a read starting at or past the end fails with this error rather than
      // succeeding with no bytes.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      fail_last_error(location);
    }
    if (got == 0) break;
    done += got;
  }
  if (!::SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN)) fail_last_error(location);
  return done;
}

std::uint64_t WindowsFile::size(Location location) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle_, &size)) fail_last_error(location);
  return static_cast<std::uint64_t>(size.QuadPart);
}

void WindowsFile::write(std::string_view bytes, Location location) {
  write_all(handle_, bytes, location);
}

// SetEndOfFile cuts at the file pointer, so the pointer moves to `length` and then back. It goes
// back even when it lay beyond the new end: after truncate(0) at position 100, the next write
// still starts at 100.
void WindowsFile::truncate(std::uint64_t length, Location location) {
  LARGE_INTEGER here{}, zero{}, end{};
  end.QuadPart = static_cast<LONGLONG>(length);
  if (!::SetFilePointerEx(handle_, zero, &here, FILE_CURRENT)) fail_last_error(location);
  if (!::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_)) {
    fail_last_error(location);
  }
  if (!::SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN)) fail_last_error(location);
}

void WindowsFile::close(Location location) {
  HANDLE handle = handle_;
  // Cleared before anything can fail, so that the destructor cannot close the same handle twice.
  handle_ = INVALID_HANDLE_VALUE;
  // The duplicate must exist before CloseHandle below, since the lock lasts only while some handle
  // to this open file remains. A holder that already has a handle keeps it.
  if (lock_holder_ != nullptr && *lock_holder_ == INVALID_HANDLE_VALUE) {
    HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, handle, self, lock_holder_, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      *lock_holder_ = INVALID_HANDLE_VALUE;
    }
  }
  if (!::CloseHandle(handle)) fail_last_error(location);
}

HANDLE open_existing(const std::string& path, DWORD flags, Location location) {
  HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail_last_error(location);
  return handle;
}

void require_plain_file(HANDLE handle, Location location) {
  // Asked first because pipes and devices have no file attributes to check.
  if (::GetFileType(handle) != FILE_TYPE_DISK) fail(code::kAccessDenied, location);
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) fail_last_error(location);
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (info.dwFileAttributes & kNotPlain) fail(code::kAccessDenied, location);
}

// Leaves the file pointer at 0, unlike truncate(), so the next write starts the file.
void empty_file(HANDLE handle, Location location) {
  LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(handle, zero, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
    fail_last_error(location);
  }
}

}  // namespace quorvane
