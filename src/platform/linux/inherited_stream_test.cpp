#include "platform/linux/inherited_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "core/failure.h"

namespace quorvane {
namespace {

TEST(InheritedStream, OnlyTheNamesOfTheProcesssOwnDescriptorsAreTaken) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"/dev/stdin", 0},
      {"/dev/fd/0", 0},
      {"/dev/fd/63", 63},
      {"/proc/self/fd/7", 7},
      {"/dev/fd/", std::nullopt},
      {"/dev/fd/-1", std::nullopt},
      {"/dev/fd/6x", std::nullopt},
      {"/dev/fd/99999999999", std::nullopt},
      {"/proc/1/fd/3", std::nullopt},
      {"dev/fd/3", std::nullopt},
      {"NODELIST.184", std::nullopt},
  };
  for (const auto& [path, number] : cases) EXPECT_EQ(named_descriptor(path), number) << path;
}

// A pipe is read from a descriptor of its own; anything else named so is left to the path.
TEST(InheritedStream, APipeIsTakenAndAFileOrAnyOtherPathIsNot) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const std::string name = "/dev/fd/" + std::to_string(pipe_ends[0]);
  int fd = open_inherited_stream(name, Location::kOpenNodeList);
  ASSERT_GE(fd, 0);
  EXPECT_NE(fd, pipe_ends[0]);
  ASSERT_EQ(::write(pipe_ends[1], "list", 4), 4);
  char buffer[4];
  EXPECT_EQ(::read(fd, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "list");
  ::close(fd);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  EXPECT_EQ(open_inherited_stream(name, Location::kOpenNodeList), -1);  // closed now
  EXPECT_EQ(open_inherited_stream("/dev/fd/1000000", Location::kOpenNodeList), -1);
  int device = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // a device: opened by its path
  ASSERT_GE(device, 0);
  EXPECT_EQ(open_inherited_stream("/dev/fd/" + std::to_string(device), Location::kOpenNodeList),
            -1);
  ::close(device);
  EXPECT_EQ(open_inherited_stream("NODELIST.184", Location::kOpenNodeList), -1);
}

bool g_stop = false;
bool stop_flag() {
  return g_stop;
}

// A stream is read to its end as it delivers; once the stop key has been pressed a read that
// would wait ends with Stopped, whether bytes stand ready or the writer has stalled.
TEST(StreamFile, ReadsToTheEndUnlessStopped) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  g_stop = false;
  StreamFile file(pipe_ends[0], stop_flag);
  ASSERT_EQ(::write(pipe_ends[1], "a list", 6), 6);
  char buffer[16];
  EXPECT_EQ(file.read(buffer, 3, Location::kReadNodeList), 3u);
  EXPECT_EQ(std::string(buffer, 3), "a l");
  g_stop = true;  // a writer that stalls, bytes ready or not
  EXPECT_THROW(file.read(buffer, sizeof buffer, Location::kReadNodeList), Stopped);
  EXPECT_THROW(file.read(buffer, sizeof buffer, Location::kReadNodeList), Stopped);
  g_stop = false;
  ASSERT_EQ(::write(pipe_ends[1], "more", 4), 4);
  ::close(pipe_ends[1]);
  std::size_t got = file.read(buffer, sizeof buffer, Location::kReadNodeList);
  EXPECT_EQ(std::string(buffer, got), "istmore");  // then its end
  EXPECT_EQ(file.read(buffer, sizeof buffer, Location::kReadNodeList), 0u);
}

}  // namespace
}  // namespace quorvane
