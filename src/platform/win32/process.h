// The process on Windows: its environment, and Ctrl+C and Ctrl+Break as the stop key, noted
// by a console control handler.
#pragma once

#include <optional>
#include <string>

namespace quorvane {

/// The value of the environment variable `name`; nullopt when it is not set.
std::optional<std::wstring> environment_variable(const wchar_t* name);

/// From now on Ctrl+C and Ctrl+Break are noted rather than ending the process.
void install_stop_key();

/// True once Ctrl+C or Ctrl+Break was pressed since install_stop_key().
bool stop_key_pressed();

}  // namespace quorvane
