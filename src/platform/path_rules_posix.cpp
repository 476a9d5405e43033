/*
 * Gives the slash as the only separator of path components here.
 */
#include "platform/path_rules.h"

namespace quorvane {

std::string_view path_separators() { return "/"; }

}  // namespace quorvane
