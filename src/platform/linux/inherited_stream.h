// A pipe or a terminal that the process was given as a path ("--nodelist=<(zcat
// NODELIST.Z07)" names /dev/fd/63; "--nodelist=/dev/stdin" at a terminal): read from the
// descriptor itself, which no path walk can reach, by reads that wait for the stream only
// until the stop key is pressed.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/locations.h"
#include "platform/linux/mapped_file.h"

namespace quorvane {

/// The descriptor number that `path` names as one of the process's own: 0 for "/dev/stdin",
/// N for "/dev/fd/N" and "/proc/self/fd/N"; nothing for any other path.
std::optional<int> named_descriptor(std::string_view path);

/// When `path` names one of the process's own descriptors and that is a pipe, a FIFO, a
/// socket or a terminal, a new descriptor of it (close-on-exec; a failure at `location` when
/// none can be made); otherwise -1, and the path is opened as any other.
int open_inherited_stream(std::string_view path, Location location);

/// How long a read of a stream waits at most before it looks at the stop key again.
inline constexpr int kStopLookMilliseconds = 20;

/// A stream read as it delivers (a pipe, a terminal, a socket): its reads wait for bytes by
/// poll, and end with Stopped once the stop key has been pressed (within
/// kStopLookMilliseconds), so that a stream that stalls, or never ends, keeps no run from its
/// stop. `stop_pressed` tells whether it has been.
class StreamFile : public PosixFile {
 public:
  StreamFile(int fd, bool (*stop_pressed)()) : PosixFile(fd), stop_pressed_(stop_pressed) {}
  std::size_t read(char* buffer, std::size_t n, Location location) override;
  bool reads_concurrently() const override { return false; }

 private:
  bool (*stop_pressed_)();
};

}  // namespace quorvane
