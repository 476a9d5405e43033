// The one failure path: every operation that can fail throws a Failure carrying the failure
// code and the operation's fixed location; the trap at the top of the run catches it once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/locations.h"

namespace quorvane {

/// Failure codes, by cause.
namespace code {
inline constexpr int kOutOfDomain = 5;     // an argument outside an operation's domain
inline constexpr int kOverflow = 6;        // a value does not fit its integer destination
inline constexpr int kOutOfMemory = 7;     // not enough memory
inline constexpr int kTableFull = 9;       // the system table is full
inline constexpr int kStoreFull = 14;      // the text store is full
inline constexpr int kOutOfPaper = 27;     // printer out of paper (Windows only)
inline constexpr int kDeviceFault = 57;    // unknown unit, general failure
inline constexpr int kOtherError = 51;     // any other error the platform reports
inline constexpr int kFileNotFound = 53;   // file not found
inline constexpr int kDiskFull = 61;       // disk full, short write
inline constexpr int kTooManyFiles = 67;   // no free file handle
inline constexpr int kSortFailed = 69;     // the sort ended with an error or was killed
inline constexpr int kWriteProtect = 70;   // write-protected disk
inline constexpr int kNotReady = 71;       // device not ready
inline constexpr int kMediaError = 72;     // data, seek, sector, read or write fault
inline constexpr int kNotSameDevice = 74;  // not the same device (Windows only)
inline constexpr int kAccessDenied = 75;   // access denied
inline constexpr int kPathNotFound = 76;   // a directory of the path does not exist
}  // namespace code

struct CodeInfo {
  int code;
  std::string_view cause;  // what the code means, in the README's and the man page's words
  std::string_view says;   // the cause as the diagnostic on standard error tells it
};

/// Every failure code the program can end with, its cause and its diagnostic's words.
std::span<const CodeInfo> all_codes();

/// Words of the diagnostic for a code at one location, where the code's own say too little.
struct LocationCause {
  int code;
  Location location;
  std::string_view says;
};

/// Every failure whose diagnostic has words of its own for its location.
std::span<const LocationCause> all_location_causes();

/// What ends a run early: a failure code and the location of the operation that failed.
struct Failure {
  int code;
  Location location;
  /// The cause in the diagnostic's words for this one failure, where only the moment knows
  /// them ("locked by another process (process 1234); waited 60 s"); empty: the code's and the
  /// location's.
  std::string says{};
  /// The file the failure concerns, as the user named it, where the operation that failed
  /// knows it better than its location does (an area of several, a node list); empty: the
  /// location's own.
  std::string file{};
};

/// The cause of `failure` in the words of its diagnostic ("no such file").
std::string_view failure_says(const Failure& failure);

[[noreturn]] inline void fail(int failure_code, Location location) {
  throw Failure{failure_code, location};
}

/// Not a failure: the stop key was pressed and the run ends at the next console item.
struct Stopped {};

}  // namespace quorvane
