// Where a list run's list goes, made before any area is read: a new file that replaces FILE
// once whole, into which the list's pieces are written as they come, so that only the areas
// in flight are held; or standard output, for which the list is held in its final bytes
// until it is complete, since a failure must leave standard output empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quorvane {

class ListOutput {
 public:
  /// The output `output` names ("-": standard output); a FILE's new file is made now, a
  /// failure at 401.
  ListOutput(Platform& platform, const std::string& output);

  /// The list's next piece: written into the new file (a failure at 402), or held.
  void write(std::string piece);
  /// The list is whole: a new file's bytes are flushed to disk (403) while it has no name yet;
  /// may be called on any thread.
  void flush();
  /// The list is whole: FILE is replaced by it (403, 404), or it goes to standard output
  /// (400). The caller asks for the stop key before: from here on the list is written.
  void finish();

 private:
  Platform& platform_;
  std::unique_ptr<ReplacingFile> file_;  // none for standard output
  std::vector<std::string> held_;        // standard output's pieces
};

}  // namespace quorvane
