/*
 * Checks the naming rules of the command line with tables of inputs: how words become one
 * argument, which endings mark an area's files, and how a text file's name follows from its
 * header's. Only the last test needs a Platform, for cutting paths.
 */
#include "driver/argument.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system_platform.h"

namespace quorvane {
namespace {

TEST(Argument, WordsJoinWithSingleBlanksAndLoseTheBlanksAtTheStart) {
  using Words = std::vector<const char*>;
  // The words "" and "A.DAT" join to " A.DAT", whose blank is then dropped like a typed one.
  const std::pair<Words, std::string> cases[] = {
      {{}, ""},
      {{"AREA1.DAT"}, "AREA1.DAT"},
      {{"  AREA1.DAT"}, "AREA1.DAT"},
      {{"X", "Y.DAT"}, "X Y.DAT"},
      {{"", "A.DAT"}, "A.DAT"},
      {{"\tA.DAT "}, "\tA.DAT "},  // a tab and blanks at the end stay
  };
  for (const auto& [words, expected] : cases) {
    EXPECT_EQ(command_argument(words), expected);
  }
}

TEST(Argument, HeaderFileNamesEndInDatInAnyCase) {
  for (const char* yes : {"AREA1.DAT", "area1.dat", ".DAT", ".dAt", "X Y.DAT"}) {
    EXPECT_TRUE(names_header_file(yes)) << yes;
  }
  // "DAT" is shorter than the ending and is compared whole; "AREA1,DAT" shows that the dot must
  // match exactly.
  for (const char* no : {"", "DAT", "AREA1.DAT ", "AREA1.DATA", "AREA1.TXT", "AREA1,DAT"}) {
    EXPECT_FALSE(names_header_file(no)) << no;
  }
}

TEST(Argument, AreaFileNamesEndInDatOrBinInAnyCase) {
  for (const char* yes : {"GENERAL.DAT", "general.dat", "GENERAL.bin", "x/GENERAL.BIN", ".Bin"}) {
    EXPECT_TRUE(names_area_file(yes)) << yes;
  }
  for (const char* no : {"", "bin", "list.tsv", "GENERAL.bin.tsv", "GENERALbin", "page.json"}) {
    EXPECT_FALSE(names_area_file(no)) << no;
  }
}

TEST(Argument, TextFileIsNamedAfterTheLastPathComponent) {
  // In "/msg.old/AREA1.DAT" the directory's dot must not be taken for the cut.
  const std::pair<std::string, std::string> cases[] = {
      {"AREA1.DAT", "AREA1.bin"},
      {"area1.dat", "area1.bin"},
      {".DAT", ".bin"},
      {"A.B.DAT", "A.bin"},
      {"../AREA1.DAT", "../AREA1.bin"},
      {"/msg.old/AREA1.DAT", "/msg.old/AREA1.bin"},
      {"dir/.DAT", "dir/.bin"},
  };
  std::unique_ptr<Platform> platform = make_system_platform();
  for (const auto& [header, text] : cases) EXPECT_EQ(text_file_name(header, *platform), text);
}

}  // namespace
}  // namespace quorvane
