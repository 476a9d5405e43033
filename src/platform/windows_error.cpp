/*
 * Sorts Windows error numbers by cause in one stateless switch, where several numbers may share a
 * failure code and a number with no case gets the general one.
 */
#include "platform/windows_error.h"

#include "core/failure.h"

namespace quorvane {

int failure_code_for_windows_error(unsigned long error) {
  switch (error) {
    case 2:   // ERROR_FILE_NOT_FOUND
    case 15:  // ERROR_INVALID_DRIVE
    case 18:  // ERROR_NO_MORE_FILES
      return code::kFileNotFound;
    case 3:
      return code::kPathNotFound;  // ERROR_PATH_NOT_FOUND
    case 4:
      return code::kTooManyFiles;  // ERROR_TOO_MANY_OPEN_FILES
    case 5:                        // ERROR_ACCESS_DENIED
    case 16:                       // ERROR_CURRENT_DIRECTORY
      return code::kAccessDenied;
    case 8:   // ERROR_NOT_ENOUGH_MEMORY
    case 14:  // ERROR_OUTOFMEMORY
      return code::kOutOfMemory;
    case 17:
      return code::kNotSameDevice;  // ERROR_NOT_SAME_DEVICE
    case 19:
      return code::kWriteProtect;  // ERROR_WRITE_PROTECT
    case 21:
      return code::kNotReady;  // ERROR_NOT_READY
    case 23:                   // ERROR_CRC
    case 25:                   // ERROR_SEEK
    case 26:                   // ERROR_NOT_DOS_DISK (unknown media)
    case 27:                   // ERROR_SECTOR_NOT_FOUND
    case 29:                   // ERROR_WRITE_FAULT
    case 30:                   // ERROR_READ_FAULT
      return code::kMediaError;
    // These two sit among the media errors by number but not by cause: 20 and 31 give 57, while
    // 19's neighbour 23 gives 72.
    case 20:  // ERROR_BAD_UNIT
    case 31:  // ERROR_GEN_FAILURE
      return code::kDeviceFault;
    case 28:
      return code::kOutOfPaper;  // ERROR_OUT_OF_PAPER
    case 39:                     // ERROR_HANDLE_DISK_FULL
    case 112:                    // ERROR_DISK_FULL
    // A file too large for its file system counts as a full disk, so 223 gives 61 just as 112
    // does.
    case 223:                    // ERROR_FILE_TOO_LARGE
      return code::kDiskFull;
    // Gaps inside the listed range end here too: 22 and 24 give 51, as does 0.
    default:
      return code::kOtherError;
  }
}

}  // namespace quorvane
