/*
 * Checks list_directory() against real entries made in a temporary directory. One case compares
 * names, kinds and times; the other checks that failures carry the location the caller passed.
 */
#include "platform/directory_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/failure.h"
#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane {
namespace {

using testing::TempDir;

// A file, a directory and a link to the file: every entry but "." and "..", each with what it
// is and its own modification time, the link with its target's.
TEST(ListDirectory, GivesEachEntryWithItsKindAndTime) {
  TempDir dir;
  testing::write_file(dir.file("NODELIST.358"), "x");
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0700), 0);
  // The target is relative to the link's own directory, so it finds the file beside it.
  ASSERT_EQ(::symlink("NODELIST.358", dir.file("link").c_str()), 0);
  // Access time, then modification time: a fixed value that the time of creation would not give by
  // chance.
  const timespec times[2] = {{.tv_sec = 1'790'000'000, .tv_nsec = 0},
                             {.tv_sec = 1'790'000'000, .tv_nsec = 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("NODELIST.358").c_str(), times, 0), 0);

  std::vector<DirectoryEntry> entries = list_directory(dir.path(), Location::kOpenNodeList);
  // The system's order is not fixed, so the entries are sorted first; by byte value the capital N
  // comes before the small letters.
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "NODELIST.358");
  EXPECT_EQ(entries[0].kind, FileKind::kRegular);
  EXPECT_EQ(entries[0].modified, 1'790'000'000);
  EXPECT_EQ(entries[1].name, "link");
  EXPECT_EQ(entries[1].kind, FileKind::kRegular);
  // The link's own time was not set, so this value can only come from its target.
  EXPECT_EQ(entries[1].modified, 1'790'000'000);
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_EQ(entries[2].kind, FileKind::kDirectory);
}

TEST(ListDirectory, AMissingDirectoryOrAFileThrowsAtTheLocationGiven) {
  TempDir dir;
  testing::write_file(dir.file("file"), "x");
  // One path that does not exist and one that exists but is no directory.
  for (const std::string& path : {dir.file("none"), dir.file("file")}) {
    SCOPED_TRACE(path);
    try {
      list_directory(path, Location::kOpenNodeList);
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.location, Location::kOpenNodeList);
      EXPECT_NE(failure.code, 0);
    }
  }
}

}  // namespace
}  // namespace quorvane
