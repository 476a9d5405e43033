// unpack_list in a build without an archive library (Windows: none is at hand for the cross
// build), which refuses every archive in words that say so.
#include <string>

#include "core/failure.h"
#include "nodelist/list_archive.h"

namespace quorvane {

namespace {

[[noreturn]] void refuse(ArchiveKind kind) {
  throw Failure{.code = code::kOutOfDomain,
                .location = Location::kReadNodeList,
                .says = "is a " + std::string(archive_kind_name(kind)) +
                        " archive, and this build of quorvane reads no archives (it is built "
                        "without libarchive); unpack the list first"};
}

}  // namespace

std::string unpack_list(std::string_view, ArchiveKind kind, std::string_view, const ArchiveLimits&,
                        bool) {
  refuse(kind);
}

std::string archive_list_first_line(const ArchiveSource&, ArchiveKind kind, std::string_view,
                                    const ArchiveLimits&) {
  refuse(kind);
}

}  // namespace quorvane
