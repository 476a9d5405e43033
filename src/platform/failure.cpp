/*
 * Lists the failure codes, each with a text of the causes it stands for. all_codes hands out a
 * view of one constant table, in the order written here. The limits in the texts, such as 5,000
 * systems or 65,536 bytes, are plain words that nothing computes, so a limit changed elsewhere has
 * to be changed here by hand.
 */
#include "platform/failure.h"

namespace quorvane {

std::span<const CodeInfo> all_codes() {
  // static keeps the table alive after the return; as a plain local it would leave the span
  // pointing at dead storage. The size comes from the entries, so a new one needs no count.
  static constexpr CodeInfo kCodes[] = {
      {code::kIllegalCall,
       "a record too short for a field that is read (a final partial record of a gateway post)"},
      {code::kOverflow,
       "a value does not fit: header file of 5,930,918 bytes or more, a gateway post's text "
       "length outside -32768..32767 or text position -2147483648, a post count passing 32767"},
      {code::kOutOfMemory, "not enough memory (for the run's data, or to start the sort)"},
      {code::kTableFull, "more than 5,000 distinct systems"},
      {code::kStoreFull, "the 65,536-byte text store is full (keys, record and message text)"},
      {code::kOtherError, "any other error reported by the operating system"},
      {code::kFileNotFound,
       "file not found: the header or text file, a work file, no sort on PATH"},
      {code::kDeviceFault, "device failure (general failure, unknown unit)"},
      {code::kDiskFull, "disk full, a file size limit, or a write that stored fewer bytes"},
      {code::kTooManyFiles, "no free file handle"},
      {code::kSortFailed,
       "the sort ended with a non-zero exit status or was killed by a signal (not Ctrl+C)"},
      {code::kWriteProtect, "write-protected disk or read-only file system"},
      {code::kNotReady, "device not ready or no medium"},
      {code::kMediaError, "media error: read or write fault"},
      {code::kAccessDenied,
       "access denied: a read-only file or directory, a directory given as a file, a work "
       "file that is not a regular file, a report file reached through another user's link"},
      {code::kPathNotFound, "a directory in the file's path does not exist"},
  };
  return kCodes;
}

}  // namespace quorvane
