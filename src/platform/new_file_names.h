// The names of the new files that replace a list run's output until they are renamed over
// it: ".NAME.quorvane-PID-N.tmp" beside NAME, with the number of the process that made it;
// for a NAME too long for that to fit in 255 bytes, NAME's first bytes and a hash of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

/// ".NAME.quorvane-", the start of the names of the new files that replace `path`'s NAME.
std::string new_file_prefix(const std::string& path);

/// The `n`th name a new file of process `maker` tries for `path`, in `path`'s directory.
std::string new_file_name(const std::string& path, std::uint32_t maker, unsigned n);

/// The process number in `name`, a name in the directory of a new file of `prefix`
/// ("PREFIXPID-N.tmp"); 0 for a name of any other form.
std::uint32_t maker_of(std::string_view name, std::string_view prefix);

}  // namespace quorvane
