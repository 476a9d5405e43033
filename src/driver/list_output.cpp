/*
 * Takes a list's pieces to a replacing file or, for standard output, into memory; the constructor
 * decides which by setting file_ or not, and the other methods follow it.
 */
#include "driver/list_output.h"

#include "core/failure.h"

namespace quorvane {

ListOutput::ListOutput(Platform& platform, const std::string& output) : platform_(platform) {
  if (output != "-") file_ = platform.replace_file(output, Location::kCreateOutput);
}

void ListOutput::write(std::string piece) {
  if (file_) {
    file_->write(piece, Location::kWriteOutputFile);
  } else {
    held_.push_back(std::move(piece));
  }
}

void ListOutput::flush() {
  // Nothing to do for standard output, whose pieces are still in held_.
  if (file_) file_->flush(Location::kSyncOutput);
}

void ListOutput::finish() {
  if (file_) {
    file_->commit(Location::kSyncOutput, Location::kRenameOutput);
    return;
  }
  // One write for each piece (bench/README.md, "List parts written in turn").
  for (const std::string& piece : held_) platform_.write_output(piece, Location::kWriteOutput);
}

}  // namespace quorvane
