// Windows error numbers (GetLastError values) turned into failure codes by their cause. Plain
// numbers, so the table builds and is tested on every platform; win32/os_error.cpp uses it.
#pragma once

namespace quorvane {

/// The failure code for a Windows error number: the DOS errors by their own table (2 file not
/// found 53, 3 path not found 76, 4 too many open files 67, 5 access denied 75, 8 not enough
/// memory 7, ...), the device errors by their cause (write-protected 70, not ready 71, media
/// errors 72, general failure 57), a full disk 61, anything else 51.
int failure_code_for_windows_error(unsigned long error);

}  // namespace quorvane
