// The title banner shown on the screen and written to the report file (its texts:
// report/banner_text.h).
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "report/banner_text.h"

namespace quorvane {

/// Clears the screen and shows the seven banner lines; then, when `file` is given, writes the
/// same lines to it, each ending CR LF.
void write_banner(Platform& platform, std::string_view title, std::string_view date, File* file);

}  // namespace quorvane
