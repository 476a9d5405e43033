/*
 * Tells an archive's kind by comparing fixed marks at fixed offsets, the first match winning, and
 * gives the word for each kind. Input too short for a mark simply does not match it.
 */
#include "nodelist/list_archive.h"

namespace quorvane {
namespace {

bool begins(std::string_view bytes, std::string_view mark, std::size_t at = 0) {
  // The length is tested first because substr throws when `at` lies past the end.
  return bytes.size() >= at + mark.size() && bytes.substr(at, mark.size()) == mark;
}

}  // namespace

ArchiveKind archive_kind(std::string_view b) {
  using namespace std::string_view_literals;
  if (begins(b, "PK\x03\x04"sv) || begins(b, "PK\x05\x06"sv)) return ArchiveKind::kZip;
  if (begins(b, "\x1f\x8b"sv)) return ArchiveKind::kGzip;
  if (begins(b, "BZh"sv)) return ArchiveKind::kBzip2;
  // The literal is split so that the 7 is not taken as a further hex digit of \xfd; the sv suffix
  // keeps the closing zero byte in the comparison.
  if (begins(b,
             "\xfd"
             "7zXZ\x00"sv))
    return ArchiveKind::kXz;
  if (begins(b, "7z\xbc\xaf\x27\x1c"sv)) return ArchiveKind::kSevenZip;
  if (begins(b, "Rar!\x1a\x07"sv)) return ArchiveKind::kRar;
  // The mark fills bytes 2 to 6, as in "-lh5-"; byte 5, the method, may be anything.
  if (begins(b, "-lh"sv, 2) && b.size() >= 7 && b[6] == '-') return ArchiveKind::kLha;
  if (begins(b, "ustar"sv, 257)) return ArchiveKind::kTar;
  if (begins(b, "\x60\xea"sv)) return ArchiveKind::kArj;
  // ARC: a 0x1A, then the method of the first member (1 to 20; 0 marks the archive's end).
  if (b.size() >= 2 && b[0] == '\x1a' && b[1] >= 0 && b[1] <= 20) return ArchiveKind::kArc;
  return ArchiveKind::kNone;
}

std::string_view archive_kind_name(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kNone:
      break;
    case ArchiveKind::kZip:
      return "ZIP";
    case ArchiveKind::kGzip:
      return "gzip";
    case ArchiveKind::kBzip2:
      return "bzip2";
    case ArchiveKind::kXz:
      return "xz";
    case ArchiveKind::kSevenZip:
      return "7z";
    case ArchiveKind::kRar:
      return "RAR";
    case ArchiveKind::kLha:
      return "LHA";
    case ArchiveKind::kTar:
      return "tar";
    case ArchiveKind::kArc:
      return "ARC";
    case ArchiveKind::kArj:
      return "ARJ";
  }
  return "no archive";
}

}  // namespace quorvane
