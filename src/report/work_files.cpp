#include "report/work_files.h"

#include "core/failure.h"

namespace quorvane {

void WorkFiles::remove_quietly(Platform& platform) {
  const struct {
    Name name;
    const char* path;
    Location location;
  } files[] = {{kUnsorted, kUnsortedName, Location::kDeleteUnsorted},
               {kSorted, kSortedName, Location::kDeleteSorted}};
  for (const auto& file : files) {
    if (!holds(file.name)) continue;
    try {
      platform.remove(file.path, file.location);
      deleted(file.name);
    } catch (const Failure&) {
    }
  }
}

}  // namespace quorvane
