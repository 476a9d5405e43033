#include "platform/path_rules.h"

namespace quorvane {

// "C:AREA1.DAT", "C:\MSG.OLD\AREA1.DAT" and "MSG/AREA1.DAT" all name AREA1.DAT in a folder.
std::string_view path_separators() {
  return "\\/:";
}

}  // namespace quorvane
