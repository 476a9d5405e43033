/*
 * Runs archive_kind over a table of short byte strings: one or more for each kind it tells, then
 * lists and near misses that must come out as kNone.
 */
#include "nodelist/list_archive.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

using namespace std::string_literals;

TEST(ArchiveKind, IsToldByTheFirstBytes) {
  // 257 zero bytes and the five of the mark make 262, exactly kArchiveMarkBytes, so the tar case
  // also shows that this many bytes are enough.
  const std::string tar = std::string(257, '\0') + "ustar";
  // The s suffix on the literals keeps zero bytes, such as the one that ends the xz mark.
  const struct {
    std::string bytes;
    ArchiveKind kind;
  } cases[] = {
      {"PK\x03\x04rest"s, ArchiveKind::kZip},
      {"PK\x05\x06"s, ArchiveKind::kZip},  // an empty ZIP
      {"\x1f\x8b\x08"s, ArchiveKind::kGzip},
      {"BZh9"s, ArchiveKind::kBzip2},
      {"\xfd"
       "7zXZ\0"s,
       ArchiveKind::kXz},
      {"7z\xbc\xaf\x27\x1c"s, ArchiveKind::kSevenZip},
      {"Rar!\x1a\x07\x00"s, ArchiveKind::kRar},
      {"\x2a\x5a-lh5-"s, ArchiveKind::kLha},
      {tar, ArchiveKind::kTar},
      {"\x60\xea\x29"s, ArchiveKind::kArj},
      {"\x1a\x08NODELIST.003"s, ArchiveKind::kArc},
      // Lists, and what only looks like the start of a mark.
      {";A FidoNet Nodelist for Friday"s, ArchiveKind::kNone},
      {"Zone,1,Z,Here,K,-,300,"s, ArchiveKind::kNone},
      {"\x1a"s, ArchiveKind::kNone},      // a list's EOF byte alone
      {"\x1a\x7f"s, ArchiveKind::kNone},  // no ARC method
      {"PK\x03"s, ArchiveKind::kNone},
      {"-lh5-"s, ArchiveKind::kNone},
      {""s, ArchiveKind::kNone},
  };
  for (const auto& c : cases) {
    // Cut to 12 bytes so that a failure in the tar case does not print all 262.
    SCOPED_TRACE(c.bytes.substr(0, 12));
    EXPECT_EQ(archive_kind(c.bytes), c.kind);
  }
}

}  // namespace
}  // namespace quorvane
