// Failure locations: every operation that can fail has one fixed number, the same in every
// build, shown in the failure line ("Error  53  at Address  330 "), and the file or command
// it concerns, which the diagnostic on standard error names ("quorvane: AREA1.DAT: ...").
// The list below is the one source of both; the README's and the man page's tables are
// made or checked from it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// X(name, number, file or command concerned, what the operation is). NAME.DAT stands for
// the header file as the argument names it, NAME.bin for the text file beside it, FILE for a
// list run's output file as -o names it.
// clang-format off
#define QUORVANE_LOCATIONS(X)                                                                         \
  X(kCreateReport, 100, "quorvane.txt", "create, lock and empty the report file quorvane.txt (refused: a link of another user or, on the way, one not the user's or root's; a FIFO, a device, a directory, a file with further hard links, another user's file in a directory that others may write; a lock held past the wait)") \
  X(kWriteBanner, 101, "quorvane.txt", "write a banner line to the report file")                  \
  X(kOpenHeader, 110, "NAME.DAT", "open the header file (NAME.DAT) for reading (refused: a directory, a FIFO, a link not trusted, a file that someone else could have put there)")                  \
  X(kOpenText, 111, "NAME.bin", "open the text file (NAME.bin) for reading (refused as at 110)")                      \
  X(kCloseHeader, 120, "NAME.DAT", "close the header file after the scan")                        \
  X(kCloseSorted, 130, "quorvane.tmo", "close the sorted work file quorvane.tmo")                 \
  X(kCloseText, 131, "NAME.bin", "close the text file")                                           \
  X(kCloseReport, 132, "quorvane.txt", "close the report file")                                   \
  X(kDeleteSorted, 140, "quorvane.tmo", "delete the sorted work file quorvane.tmo")               \
  X(kHeaderLength, 200, "NAME.DAT", "ask the header file's length")                               \
  X(kRecordCount, 201, "NAME.DAT", "work out the record count (header file too long)")            \
  X(kReadRecord, 202, "NAME.DAT", "read a header record")                                         \
  X(kHoldRecord, 203, "NAME.DAT", "take room in the text store for a header record")              \
  X(kPositionRange, 211, "NAME.DAT", "step back from a gateway post's text position")             \
  X(kLengthRange, 213, "NAME.DAT", "take a gateway post's text length as a 16-bit integer")       \
  X(kHoldText, 214, "NAME.DAT", "take room in the text store for a message text")                 \
  X(kReadText, 215, "NAME.bin", "read a message text from the text file")                         \
  X(kTextLength, 216, "NAME.bin", "ask the text file's length")                                   \
  X(kReadInt16Field, 250, "NAME.DAT", "decode a 16-bit field of a record")                             \
  X(kReadInt32Field, 251, "NAME.DAT", "decode a 32-bit field of a record")                            \
  X(kTableFull, 230, "NAME.DAT", "add a system to the system table")                              \
  X(kCountOverflow, 231, "NAME.DAT", "add a post to a system's count")                            \
  X(kStoreKey, 232, "NAME.DAT", "take room in the text store for a new system's key")             \
  X(kCreateUnsorted, 300, "quorvane.tmp", "create the unsorted work file quorvane.tmp anew (a leftover that is not a regular file of the user's own, writable by them, is refused)") \
  X(kWriteUnsorted, 301, "quorvane.tmp", "write a report line to quorvane.tmp")                   \
  X(kCloseUnsorted, 302, "quorvane.tmp", "close quorvane.tmp")                                    \
  X(kRunSort, 310, "sort", "find and start the sort, and look at how it ended")                   \
  X(kOpenSortInput, 311, "quorvane.tmp", "open quorvane.tmp as the sort's input (only the file the run made)")                 \
  X(kCreateSorted, 312, "quorvane.tmo", "create quorvane.tmo anew, empty, for the sort's output (a leftover as at 300), before the report is emptied")       \
  X(kDeleteUnsorted, 320, "quorvane.tmp", "delete quorvane.tmp")                                  \
  X(kOpenSorted, 330, "quorvane.tmo", "open the sorted work file quorvane.tmo (only the file the run made)")  \
  X(kReadSorted, 331, "quorvane.tmo", "read quorvane.tmo")                                        \
  X(kWriteReportLine, 340, "quorvane.txt", "write a sorted report line to the report file")       \
  X(kWriteStandardOutput, 350, "standard output", "write the list to standard output")           \
  X(kWriteOutput, 400, "standard output", "write a list run's list to standard output")        \
  X(kCreateOutput, 401, "FILE", "make the new file beside the output file FILE (-o FILE), or the file FILE's links lead to, that is to replace it (refused: a link of another user at FILE or on the way, a device, FIFO or socket; every new name taken)") \
  X(kWriteOutputFile, 402, "FILE", "write the list to the new file beside FILE")                \
  X(kSyncOutput, 403, "FILE", "flush the new file beside FILE to disk and close it")             \
  X(kRenameOutput, 404, "FILE", "rename the new file over FILE")                                 \
  X(kOpenNodeList, 450, "LIST", "open a node list (--nodelist, --pointlist or --bbslist) for reading") \
  X(kReadNodeList, 451, "LIST", "read a node list")                                              \
  X(kOpenHistory, 500, "HISTORY", "open the history database (--history=HISTORY), making it on first use (refused as the report at 100; not an SQLite database, another program's, a schema of another version, damaged)") \
  X(kReadHistory, 501, "HISTORY", "read an area's past from the history")                       \
  X(kRecordHistory, 502, "HISTORY", "write the run's areas and systems to the history")          \
  X(kCommitHistory, 503, "HISTORY", "commit the run to the history")                             \
  X(kTakeMemory, 900, "", "take memory for the run's data")                                       \
  X(kInternal, 901, "", "any other fault inside the program")
// clang-format on

namespace quorvane {

enum class Location : std::uint32_t {
#define QUORVANE_LOCATION_ENUM(name, number, concerns, what) name = number,
  QUORVANE_LOCATIONS(QUORVANE_LOCATION_ENUM)
#undef QUORVANE_LOCATION_ENUM
};

inline constexpr std::string_view kHeaderFileLabel = "NAME.DAT";
inline constexpr std::string_view kTextFileLabel = "NAME.bin";
inline constexpr std::string_view kOutputFileLabel = "FILE";
inline constexpr std::string_view kNodeListLabel = "LIST";  // the node list as its option names it
inline constexpr std::string_view kHistoryLabel = "HISTORY";  // the history as --history names it

struct LocationInfo {
  Location location;
  std::string_view name;
  std::string_view concerns;  // a file name, a command, or one of the two labels above
  std::string_view what;
};

/// Every failure location, in the order of the list above.
std::span<const LocationInfo> all_locations();

/// The entry of `location` in the list.
const LocationInfo& location_info(Location location);

}  // namespace quorvane
