// Windows: the cross build has no SQLite, so it keeps no history; the command line refuses
// --history before anything is opened.
#include "history/history_store.h"

#include "core/failure.h"

namespace quorvane {

bool history_available() {
  return false;
}

std::unique_ptr<HistoryStore> open_history(const std::string&, const std::string& shown, bool,
                                           std::int64_t, const HistoryWait&) {
  throw Failure{.code = code::kOutOfDomain,
                .location = Location::kOpenHistory,
                .says = "this build keeps no history (it has no SQLite)",
                .file = shown};
}

}  // namespace quorvane
