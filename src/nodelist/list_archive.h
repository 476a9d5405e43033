// A list that comes packed in an archive, as networks send their lists (NODELIST.Z59, a ZIP
// holding NODELIST.359): what kind of archive a file is by its first bytes, and the list taken
// out of it in memory, within limits that keep an archive bomb from filling memory or time.
// The unpacking is the archive library's, where the build has one (linux/archive_unpack.cpp);
// it reads the archive from memory, or a piece at a time through the reads it is given, and
// calls no system function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorvane {

enum class ArchiveKind {
  kNone,  // no archive: a list as it is
  kZip,
  kGzip,
  kBzip2,
  kXz,
  kSevenZip,
  kRar,
  kLha,
  kTar,
  kArc,  // the old packers that the library does not read
  kArj,
};

/// The bytes needed to tell an archive's kind (a tar archive's mark lies at 257).
inline constexpr std::size_t kArchiveMarkBytes = 262;

/// The kind of archive that a file beginning with `first_bytes` is; kNone for any other file
/// (a list begins with a comment, ';').
ArchiveKind archive_kind(std::string_view first_bytes);

/// The kind's name as a failure tells it: "ZIP", "ARC", ...
std::string_view archive_kind_name(ArchiveKind kind);

/// What is taken out of an archive at most.
struct ArchiveLimits {
  std::uint64_t member_bytes = std::uint64_t{64} << 20;   // a member, unpacked
  std::uint64_t archive_bytes = std::uint64_t{64} << 20;  // the archive itself
  std::size_t members = 1000;
};

/// The list in `archive` (of `kind`, not kNone), unpacked: the member named `base` (any
/// letter case) with a three-digit extension, the newest by list_series.h if several; else
/// the only member. Refused with a Failure at 451 (code 5, in its own words): a kind this build
/// does not read, a damaged or cut archive, no such member, a member that is itself an
/// archive, and anything past `limits`. With `first_line_only`, only the first line of that
/// member (without its line end), for the choice of a series' newest.
std::string unpack_list(std::string_view archive, ArchiveKind kind, std::string_view base,
                        const ArchiveLimits& limits = {}, bool first_line_only = false);

/// An archive read where it lies: its length, and reads of up to `n` bytes at `offset`
/// (fewer only at its end; a failure thrown by them ends the look).
struct ArchiveSource {
  std::uint64_t size = 0;
  std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t n)> read_at{};
};

/// What unpack_list with `first_line_only` gives, read from `source` only as far as the
/// library needs (a ZIP: its directory at the end, the members' headers and the first bytes
/// of their lists), not whole: the newest of a series is chosen by the first lines of its
/// archives without reading them. The same failures, and an archive larger than
/// `limits.archive_bytes` refused.
std::string archive_list_first_line(const ArchiveSource& source, ArchiveKind kind,
                                    std::string_view base, const ArchiveLimits& limits = {});

}  // namespace quorvane
