/*
 * Opens a path just long enough to tell a device, pipe, directory or regular file apart and to
 * read what identifies it on its volume. A path that cannot be opened or queried yields nullopt,
 * not a failure.
 */
#define WIN32_LEAN_AND_MEAN
#include "platform/file_facts.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace quorvane {

// Windows names match without regard to case natively: `any_case` asks nothing more.
std::optional<FileFacts> look_at_file(const std::string& path, bool) {
  // Access 0 asks for attributes only, so no right to read the contents is needed; without
  // FILE_FLAG_BACKUP_SEMANTICS a directory would not open.
  HANDLE handle =
      ::CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  FileFacts facts;
  DWORD type = ::GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION info;
  if (type == FILE_TYPE_CHAR) {
    facts.kind = FileKind::kDevice;
  } else if (type == FILE_TYPE_PIPE) {
    facts.kind = FileKind::kFifo;
  } else if (::GetFileInformationByHandle(handle, &info)) {
    facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::kDirectory
                                                                    : FileKind::kRegular;
    facts.device = info.dwVolumeSerialNumber;
    // Joins the index halves: high 1 and low 2 make 4,294,967,298.
    facts.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  } else {
    ::CloseHandle(handle);
    return std::nullopt;
  }
  ::CloseHandle(handle);
  return facts;
}

}  // namespace quorvane
