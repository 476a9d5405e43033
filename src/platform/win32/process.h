// The process on Windows: Ctrl+C and Ctrl+Break as the stop key, noted by a console control
// handler.
#pragma once

namespace quorvane {

/// From now on Ctrl+C and Ctrl+Break are noted rather than ending the process.
void install_stop_key();

/// True once Ctrl+C or Ctrl+Break was pressed since install_stop_key().
bool stop_key_pressed();

}  // namespace quorvane
