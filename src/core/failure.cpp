/*
 * Turns a failure into the words that tell a user what went wrong. Two constant tables hold the
 * wording: one has a row for each failure code, the other a row for a code at one particular
 * location. The lookup goes from the most particular text to the most general: the failure's own
 * words, then the row for its code and location, then the row for its code alone, then a fixed
 * phrase. Nothing here changes state, so calls may come in any order.
 */
#include "core/failure.h"

namespace quorvane {

std::span<const CodeInfo> all_codes() {
  // Static storage is what lets the returned span outlive the call; a plain local array would
  // leave it pointing at dead memory.
  static constexpr CodeInfo kCodes[] = {
      {code::kOutOfDomain,
       "a record too short for a field that is read (a final partial record of a gateway post)",
       "a record too short for a field that is read"},
      {code::kOverflow,
       "a value does not fit: header file of 5,930,918 bytes or more, a gateway post's text "
       "length outside -32768..32767 or text position -2147483648, a post count passing 32767",
       "a value does not fit"},
      {code::kOutOfMemory, "not enough memory (for the run's data, or to start the sort)",
       "not enough memory"},
      {code::kTableFull, "more than 5,000 distinct systems",
       "the area holds more systems than the report can list (5,000)"},
      {code::kStoreFull, "the 65,536-byte text store is full (keys, record and message text)",
       "the area holds more systems than the report can list (their keys fill its 65,536 "
       "bytes)"},
      {code::kOutOfPaper, "printer out of paper (a Windows error; this program prints nothing)",
       "printer out of paper"},
      {code::kOtherError, "any other error reported by the operating system",
       "an unexpected error from the system"},
      {code::kFileNotFound, "file not found: the header or text file, a work file, no sort on PATH",
       "no such file"},
      {code::kDeviceFault, "device failure (general failure, unknown unit)", "device failure"},
      {code::kDiskFull, "disk full, a file size limit, or a write that stored fewer bytes",
       "the disk is full or the file too large"},
      {code::kTooManyFiles, "no free file handle", "too many open files"},
      {code::kSortFailed,
       "the sort ended with a non-zero exit status, was killed by a signal (not Ctrl+C), or gave "
       "back another number of lines or bytes than it was given",
       "the sort failed"},
      {code::kWriteProtect, "write-protected disk or read-only file system",
       "write-protected disk or read-only file system"},
      {code::kNotReady, "device not ready or no medium", "device not ready"},
      {code::kMediaError, "media error: read or write fault", "media error"},
      {code::kNotSameDevice,
       "not the same device (a Windows error; this program moves no file across drives)",
       "not the same device"},
      {code::kAccessDenied,
       "access denied: a read-only file or directory, a directory given as a file, a work "
       "file that is not a regular file, a report file reached through another user's link, a "
       "file or link that another user could have put in the run's way, a report file locked "
       "past the wait",
       "access denied"},
      {code::kPathNotFound, "a directory in the file's path does not exist", "no such directory"},
  };
  return kCodes;
}

// Add a row here when a failure code means something more particular at one location than
// its row above tells.
std::span<const LocationCause> all_location_causes() {
  // A code and location pair should stand here once: the lookup stops at the first match, so a
  // second row for the same pair would never be shown.
  static constexpr LocationCause kCauses[] = {
      {code::kOutOfDomain, Location::kCreateReport,
       "QUORVANE_LOCK_WAIT is not a number of seconds from 0 to 86400"},
      {code::kOutOfDomain, Location::kReadInt32Field,
       "the last header record is too short for a gateway post"},
      {code::kOutOfDomain, Location::kRunSort, "COMSPEC is not set"},
      {code::kOverflow, Location::kRecordCount, "more than 32,767 posts"},
      {code::kOverflow, Location::kPositionRange, "a gateway post's text position is -2147483648"},
      {code::kOverflow, Location::kLengthRange,
       "a gateway post's text length is outside -32768..32767"},
      {code::kOverflow, Location::kCountOverflow, "more than 32,767 posts from one system"},
      {code::kOutOfMemory, Location::kRunSort, "not enough memory to start the sort"},
      {code::kFileNotFound, Location::kRunSort, "not found on PATH"},
  };
  return kCauses;
}

std::string_view failure_says(const Failure& failure) {
  // Words carried by the failure win over both tables. The view returned here lasts only as long
  // as the text behind `says`, while the fallback phrase at the end is a literal that lasts for
  // the whole run.
  if (!failure.says.empty()) return failure.says;
  // This search must come before the one by code alone, which would otherwise hide its rows. For
  // example, kOverflow at kCountOverflow gives "more than 32,767 posts from one system", but
  // kOverflow at kReadInt32Field matches no row here and falls through to the general kOverflow
  // row.
  for (const LocationCause& cause : all_location_causes()) {
    if (cause.code == failure.code && cause.location == failure.location) return cause.says;
  }
  for (const CodeInfo& info : all_codes()) {
    if (info.code == failure.code) return info.says;
  }
  // Reached when the code has no row in either table, so the caller still gets text to show.
  return "an unexpected failure";
}

}  // namespace quorvane
