// The work files that a run has made and not yet deleted, so that a run that ends on a full
// disk can give their room back rather than leave the disk fuller than it found it.
#pragma once

#include "platform/platform.h"

namespace quorvane {

inline constexpr const char* kUnsortedName = "quorvane.tmp";
inline constexpr const char* kSortedName = "quorvane.tmo";

class WorkFiles {
 public:
  enum Name { kUnsorted, kSorted };

  /// The run has made the work file `name` (it now stands in the current directory).
  void made(Name name) { made_[name] = true; }
  /// The run has deleted the work file `name`.
  void deleted(Name name) { made_[name] = false; }
  /// Whether the run made `name` and has not deleted it.
  bool holds(Name name) const { return made_[name]; }
  /// The sort has run on the sorted work file, made empty before it: from now on the file
  /// holds what the sort wrote.
  void sort_ran() { sort_ran_ = true; }

  /// Deletes every work file the run made and has not deleted. A delete that fails leaves
  /// its file where it is and says nothing: the run is ending on a failure of its own.
  void remove_quietly(Platform& platform);
  /// Deletes the sorted work file when the run made it and no sort has run on it: an empty
  /// file made only to hold the name, which a run that ends before the sort takes away.
  void remove_unused_quietly(Platform& platform);

 private:
  void remove_quietly(Platform& platform, Name name);

  bool made_[2] = {false, false};
  bool sort_ran_ = false;
};

}  // namespace quorvane
