/*
 * Gives the words that follow a file's name in a diagnostic, one phrase for each kind.
 */
#include "platform/file_facts.h"

namespace quorvane {

std::string_view special_kind_name(FileKind kind) {
  switch (kind) {
    case FileKind::kRegular:
      return "is a file";
    case FileKind::kDirectory:
      return "is a directory";
    case FileKind::kFifo:
      return "is a FIFO";
    case FileKind::kSocket:
      return "is a socket";
    case FileKind::kDevice:
      return "is a device";
    // Leaves the switch for the return below, which also answers a value outside the enumerators.
    case FileKind::kOther:
      break;
  }
  return "is no regular file";
}

}  // namespace quorvane
