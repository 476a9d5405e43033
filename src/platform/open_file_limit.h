// How many files the process may hold open at once, for a list run to read no more areas at
// once than it can open.
#pragma once

namespace quorvane {

/// The process's limit of open descriptors (POSIX: RLIMIT_NOFILE's soft limit); a large number
/// where the system sets none (Windows handles, an unlimited RLIMIT_NOFILE).
unsigned open_file_limit();

/// What open_file_limit() gives where there is no limit.
inline constexpr unsigned kNoOpenFileLimit = 1u << 20;

}  // namespace quorvane
