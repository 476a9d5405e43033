#include "report/banner.h"

#include <gtest/gtest.h>

#include "support/binary_run.h"
#include "support/fault_platform.h"
#include "support/memory_file.h"

namespace quorvane {
namespace {

// The credit ends in one blank so that the date follows after it; each contact line begins
// with four blanks and fits an 80-column screen.
TEST(Banner, CreditAndContactTextsHaveTheirForm) {
  EXPECT_EQ(kCredit.back(), ' ');
  EXPECT_NE(kCredit[kCredit.size() - 2], ' ');
  for (std::string_view contact : {kContact1, kContact2}) {
    EXPECT_EQ(contact.substr(0, 4), "    ");
    EXPECT_NE(contact[4], ' ');
    EXPECT_LT(contact.size(), 80u);
  }
}

TEST(Banner, AnEmptyTitleGivesEmptyFirstLinesAndNoFileGetsNothing) {
  testing::InProcessRun run;
  testing::MemoryFile file;
  write_banner(run.faults(), "", "1st May 1990", &file);
  const std::string credit = std::string(kCredit) + "1st May 1990";
  const std::string c1(kContact1), c2(kContact2);
  EXPECT_EQ(run.faults().shown(), "\n\n\n" + credit + "\n" + c1 + "\n" + c2 + "\n\n");
  EXPECT_EQ(file.bytes(), "\r\n\r\n\r\n" + credit + "\r\n" + c1 + "\r\n" + c2 + "\r\n\r\n");
  const std::string written = file.bytes();
  write_banner(run.faults(), "Title", "d", nullptr);  // the console alone
  EXPECT_EQ(file.bytes(), written);
  EXPECT_NE(run.faults().shown().find("Title\n=====\n\n"), std::string::npos);
}

// The report file's banner as text is what write_banner() writes to the file.
TEST(Banner, FileTextIsWhatTheBannerWritesToTheFile) {
  EXPECT_EQ(banner_file_text(kTitle, kDateText), testing::banner_file());
  testing::InProcessRun run;
  testing::MemoryFile file;
  write_banner(run.faults(), "Title", "d", &file);
  EXPECT_EQ(banner_file_text("Title", "d"), file.bytes());
}

}  // namespace
}  // namespace quorvane
