// The user's locale as the environment sets it (LC_ALL, LC_CTYPE, LANG), read without
// changing the process's own locale.
#pragma once

namespace quorvane {

/// True when the user's character set is UTF-8.
bool locale_is_utf8();

}  // namespace quorvane
