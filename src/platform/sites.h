// Failure locations: every operation that can fail has one fixed number, the same in every
// build, shown in the failure line ("Error  53  at Address  330 "). The list below is the
// one source of those numbers; the README's table is checked against it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// X(name, number, what the operation is)
#define QUORVANE_SITES(X)                                                        \
  X(kCreateReport, 100,                                                          \
    "create, lock and empty the report file quorvane.txt (a link of another "    \
    "user, a FIFO, a device or a directory is refused)")                         \
  X(kWriteBanner, 101, "write a banner line to the report file")                 \
  X(kOpenHeader, 110, "open the header file (NAME.DAT) for reading")             \
  X(kOpenText, 111, "open the text file (NAME.bin) for reading")                 \
  X(kCloseHeader, 120, "close the header file after the scan")                   \
  X(kCloseSorted, 130, "close the sorted work file quorvane.tmo")                \
  X(kCloseText, 131, "close the text file")                                      \
  X(kCloseReport, 132, "close the report file")                                  \
  X(kDeleteSorted, 140, "delete the sorted work file quorvane.tmo")              \
  X(kHeaderLength, 200, "ask the header file's length")                          \
  X(kRecordCount, 201, "work out the record count (header file too long)")       \
  X(kReadRecord, 202, "read a header record")                                    \
  X(kHoldRecord, 203, "take room in the text store for a header record")         \
  X(kPositionRange, 211, "step back from a gateway post's text position")        \
  X(kLengthRange, 213, "take a gateway post's text length as a 16-bit integer")  \
  X(kHoldText, 214, "take room in the text store for a message text")            \
  X(kReadText, 215, "read a message text from the text file")                    \
  X(kDecodeInt, 250, "decode a 16-bit field of a record")                        \
  X(kDecodeLong, 251, "decode a 32-bit field of a record")                       \
  X(kTableFull, 230, "add a system to the system table")                         \
  X(kCountOverflow, 231, "add a post to a system's count")                       \
  X(kStoreKey, 232, "take room in the text store for a new system's key")        \
  X(kCreateUnsorted, 300,                                                        \
    "create or empty the unsorted work file quorvane.tmp (anything but a "       \
    "regular file is refused)")                                                  \
  X(kWriteUnsorted, 301, "write a report line to quorvane.tmp")                  \
  X(kCloseUnsorted, 302, "close quorvane.tmp")                                   \
  X(kRunSort, 310, "find and start the sort, and look at how it ended")          \
  X(kOpenSortInput, 311, "open quorvane.tmp as the sort's input")                \
  X(kCreateSorted, 312, "create or empty quorvane.tmo as the sort's output")     \
  X(kDeleteUnsorted, 320, "delete quorvane.tmp")                                 \
  X(kOpenSorted, 330, "open the sorted work file quorvane.tmo (a regular file)") \
  X(kReadSorted, 331, "read quorvane.tmo")                                       \
  X(kWriteReportLine, 340, "write a sorted report line to the report file")      \
  X(kTakeMemory, 900, "take memory for the run's data")                          \
  X(kInternal, 901, "any other fault inside the program")

namespace quorvane {

// Each enumerator's value is the listed number itself, not its position, so casting
// Site::kOpenSorted to std::uint32_t gives 330. The list is not in ascending order (kDecodeInt,
// 250, stands before kTableFull, 230), and the numbers have gaps, so a Site can't serve as an
// index. No entry has the number 0, so a value-initialized Site names no operation.
enum class Site : std::uint32_t {
// Takes the name and number of an entry and drops its description: X(kCreateReport, 100, ...)
// becomes kCreateReport = 100. A name used twice fails to compile, but C++ lets two enumerators
// share a value, so a new entry's number has to be compared with the others by hand.
#define QUORVANE_SITE_ENUM(name, number, what) name = number,
  // The list expands in place, one enumerator per entry. The helper macro is undefined straight
  // after, which keeps it out of the files that include this header.
  QUORVANE_SITES(QUORVANE_SITE_ENUM)
#undef QUORVANE_SITE_ENUM
};

// One list entry as data. The table is filled by position, so the order of the members must match
// the initializer in all_sites(); name and what have the same type, and swapping them would still
// compile.
struct SiteInfo {
  Site site;
  // The enumerator's spelling, made by stringizing, so it keeps its prefix: "kOpenText". Like
  // what, it views a string literal, which lives as long as the program.
  std::string_view name;
  // Adjacent literals in the list join into one text, so a description split over several lines
  // arrives here whole.
  std::string_view what;
};

/// Every failure location, in the order of the list above.
std::span<const SiteInfo> all_sites();

}  // namespace quorvane
