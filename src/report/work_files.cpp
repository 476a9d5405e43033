/*
 * Deletes work files by name, touching only those whose made_ flag is still set, and swallows a
 * Failure from the delete.
 */
#include "report/work_files.h"

#include "core/failure.h"

namespace quorvane {

namespace {

struct WorkFile {
  const char* path;
  Location location;
};

// Indexed by Name, so the entries must stand in the order of its enumerators.
constexpr WorkFile kFiles[] = {{kUnsortedName, Location::kDeleteUnsorted},
                               {kSortedName, Location::kDeleteSorted}};

}  // namespace

void WorkFiles::remove_quietly(Platform& platform) {
  remove_quietly(platform, kUnsorted);
  remove_quietly(platform, kSorted);
}

void WorkFiles::remove_unused_quietly(Platform& platform) {
  if (!sort_ran_) remove_quietly(platform, kSorted);
}

void WorkFiles::remove_quietly(Platform& platform, Name name) {
  if (!holds(name)) return;
  try {
    platform.remove(kFiles[name].path, kFiles[name].location);
    // Skipped when remove throws, so the file stays held.
    deleted(name);
  } catch (const Failure&) {
  }
}

}  // namespace quorvane
