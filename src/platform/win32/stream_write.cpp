#include "platform/win32/stream_write.h"

#include <algorithm>
#include <cstddef>

#include "platform/os_error.h"
#include "platform/replacing_file.h"

namespace quorvane {

DWORD write_whole(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunk));
    if (!::WriteFile(handle, bytes.data(), ask, &put, nullptr)) return ::GetLastError();
    if (put == 0) return ERROR_DISK_FULL;  // nothing stored, as on a full disk
    bytes.remove_prefix(put);
  }
  return ERROR_SUCCESS;
}

void write_all(HANDLE handle, std::string_view bytes, Location location) {
  DWORD error = write_whole(handle, bytes);
  if (error != ERROR_SUCCESS) fail_os(static_cast<int>(error), location);
}

// A reader that went away (a pipe closed at its other end) is written to as if it were there.
void write_standard_output(std::string_view bytes, Location location) {
  DWORD error = write_whole(::GetStdHandle(STD_OUTPUT_HANDLE), bytes);
  if (error == ERROR_SUCCESS || error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) return;
  fail_os(static_cast<int>(error), location);
}

}  // namespace quorvane
