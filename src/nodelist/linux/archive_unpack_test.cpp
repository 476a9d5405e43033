/*
 * Checks that archive_list_first_line finds the newest list's first line by reading only small
 * parts of a large ZIP, and that it turns down what it cannot take with a Failure of one code and
 * location. The archive is made by running python3 and read back into memory. Reads of it go
 * through an ArchiveSource that adds up the bytes it hands out, so that a test can bound them;
 * that source refers to the string and the counter, so both must outlive it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/failure.h"
#include "nodelist/list_archive.h"
#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/node_lists.h"

namespace quorvane {
namespace {

using testing::TempDir;

// A ZIP made by Python's zipfile: 1.5 MB of random bytes stored as README.BIN, then the lists
// of days 358 and 3 (deflated, 2 MB each), so that the lists' first lines lie far apart.
std::string large_zip(const std::string& day358, const std::string& day3) {
  TempDir dir;
  testing::write_file(dir.file("358"), day358);
  testing::write_file(dir.file("3"), day3);
  testing::RunResult made = testing::run_in(
      dir.path(), {.args = {"-c",
                            "import os, zipfile\n"
                            "with zipfile.ZipFile('made.zip', 'w') as z:\n"
                            "    z.writestr('README.BIN', os.urandom(3 << 19))\n"
                            "    z.write('358', 'NODELIST.358', zipfile.ZIP_DEFLATED)\n"
                            "    z.write('3', 'NODELIST.003', zipfile.ZIP_DEFLATED)\n"},
                   .program = "/usr/bin/python3"});
  // A python3 that fails ends the test by an exception, since a function that returns a string
  // cannot use gtest's ASSERT macros.
  if (made.status != 0) throw std::runtime_error("python3 zipfile: " + made.errors);
  return testing::read_file(dir.file("made.zip"));
}

std::string list_of(int day, const std::string& date) {
  std::string body;
  // Whole lines are added until the body holds at least 2,097,152 bytes, so the last line is never
  // cut.
  for (int node = 1; body.size() < (2u << 20); ++node) {
    body +=
        "," + std::to_string(node) + ",Board_" + std::to_string(node) + ",Town,Sysop,-,9600,\r\n";
  }
  return testing::checked_list(body, day, 0, date);
}

// An ArchiveSource over `bytes` that counts what it was asked to read.
ArchiveSource counted(const std::string& bytes, std::uint64_t& read) {
  return {.size = bytes.size(),
          .read_at = [&bytes, &read](std::uint64_t offset, char* buffer, std::size_t n) {
            // Without this test, an offset past the end would make the unsigned subtraction below
            // wrap round to a huge count.
            if (offset >= bytes.size()) return std::size_t{0};
            const std::size_t take = std::min<std::uint64_t>(n, bytes.size() - offset);
            std::memcpy(buffer, bytes.data() + offset, take);
            // Counts the bytes handed out, not those asked for: a 64 KB request 100 bytes before
            // the end adds 100.
            read += take;
            return take;
          }};
}

// Day 3 has the smaller number but is dated 2027, so it must win over day 358 of 2026; a choice by
// day number alone would fail here.
TEST(ArchiveListFirstLine, IsTheNewestListsReadFromAFewPiecesOfTheArchive) {
  const std::string day3 = list_of(3, "Sunday, January 3, 2027");
  const std::string zip = large_zip(list_of(358, "Thursday, December 24, 2026"), day3);
  // The stored random member alone is 1,572,864 bytes. Were the archive much smaller, the bound of
  // 65,536 bytes read would prove little.
  ASSERT_GT(zip.size(), 3u << 19);
  std::uint64_t read = 0;
  const std::string line =
      archive_list_first_line(counted(zip, read), ArchiveKind::kZip, "NODELIST");
  EXPECT_EQ(line, day3.substr(0, day3.find('\r')));
  EXPECT_EQ(line, unpack_list(zip, ArchiveKind::kZip, "NODELIST", {}, true));
  // The directory at the end, the headers and the lists' first bytes: not the 1.5 MB stored
  // member, nor the lists whole.
  EXPECT_LT(read, 64u << 10) << "of " << zip.size();
}

TEST(ArchiveListFirstLine, IsRefusedAsTheUnpackingIs) {
  const std::string zip = large_zip(list_of(358, ""), list_of(3, ""));
  std::uint64_t read = 0;
  const ArchiveSource whole = counted(zip, read);
  // Still claims the full length, but a read that starts at or past the middle gets nothing, so
  // the ZIP's directory at the end cannot be had.
  const ArchiveSource cut{.size = zip.size(),
                          .read_at = [&](std::uint64_t offset, char* buffer, std::size_t n) {
                            if (offset >= zip.size() / 2) return std::size_t{0};
                            return whole.read_at(offset, buffer, n);
                          }};
  const ArchiveSource failing{.size = zip.size(),
                              .read_at = [](std::uint64_t, char*, std::size_t) -> std::size_t {
                                fail(code::kMediaError, Location::kReadNodeList);
                              }};
  const struct {
    std::string what;
    // Only a reference, so the sources are declared before the table and live as long as it does.
    const ArchiveSource& source;
    ArchiveKind kind;
    ArchiveLimits limits;
    std::string says;  // how the refusal begins
  } cases[] = {
      {"larger than the limit",
       whole,
       ArchiveKind::kZip,
       {.archive_bytes = 1 << 20},
       "the ZIP archive is larger than 1 MB"},
      {"an ARC archive", whole, ArchiveKind::kArc, {}, "is an ARC archive, which is not read"},
      {"its second half missing",
       cut,
       ArchiveKind::kZip,
       {},
       "the ZIP archive is damaged or cut short"},
      {"its reads failing", failing, ArchiveKind::kZip, {}, "the ZIP archive cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      archive_list_first_line(c.source, c.kind, "NODELIST", c.limits);
      ADD_FAILURE() << "not refused";
    } catch (const Failure& failure) {
      // Holds for the failing source too: its kMediaError must reach the caller as kOutOfDomain,
      // with the cause told in the words alone.
      EXPECT_EQ(failure.code, code::kOutOfDomain);
      EXPECT_EQ(failure.location, Location::kReadNodeList);
      // With a start position of 0, rfind can match only at the beginning, which makes this a
      // prefix test.
      EXPECT_EQ(failure.says.rfind(c.says, 0), 0u) << failure.says;
    }
  }
}

}  // namespace
}  // namespace quorvane
