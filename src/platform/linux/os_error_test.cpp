/*
 * Pins the numeric failure codes, first errno by errno, then for ENOENT with paths whose directory
 * part does or does not exist.
 */
#include "platform/os_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/failure_of.h"

namespace quorvane {
namespace {

TEST(OsError, ErrorsMapToFailureCodesByCause) {
  const std::pair<int, int> cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EMFILE, 67}, {ENFILE, 67},    {EACCES, 75}, {EPERM, 75},
      {EISDIR, 75}, {ENOMEM, 7},   {ENOSPC, 61}, {EDQUOT, 61},    {EFBIG, 61},  {EROFS, 70},
      {EIO, 72},    {ENXIO, 71},   {ENODEV, 71}, {ENOMEDIUM, 71}, {EBADF, 51},  {EINVAL, 51},
  };
  for (auto [error, expected] : cases) EXPECT_EQ(failure_code_for_errno(error), expected) << error;
}

// The error is handed in and no file is opened, so only the directory part decides: "/tmp/" exists
// and leaves 53, a missing one turns it into 76.
TEST(OsError, AMissingFileIsPathNotFoundWhenItsDirectoryIsMissing) {
  auto code_for = [](const std::string& path) {
    return testing::failure_code([&] { fail_os(ENOENT, Location::kOpenHeader, path); });
  };
  EXPECT_EQ(code_for("AREA1.DAT"), 53);
  EXPECT_EQ(code_for("/tmp/AREA1.DAT"), 53);
  EXPECT_EQ(code_for("/no-such-directory-here/AREA1.DAT"), 76);
  EXPECT_EQ(code_for("/etc/passwd/AREA1.DAT"), 76);  // a file where a directory should be
}

}  // namespace
}  // namespace quorvane
