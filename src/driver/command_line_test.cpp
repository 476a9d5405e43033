#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using Action = Command::Action;

Command parse(std::vector<const char*> words) {
  return parse_command_line(words);
}

TEST(CommandLine, OptionsAreasAndTheEndOfOptions) {
  EXPECT_EQ(parse({"-h"}).action, Action::kHelp);
  EXPECT_EQ(parse({"AREA1.DAT", "--version"}).action, Action::kVersion);
  EXPECT_EQ(parse({"--bogus", "--help"}).action, Action::kUnknownOption);
  EXPECT_EQ(parse({"--bogus", "--help"}).option, "--bogus");
  EXPECT_EQ(parse({"--help=x"}).action, Action::kUnknownOption);
  EXPECT_EQ(parse({"A.DAT", "B.DAT"}).areas, (std::vector<std::string>{"A.DAT", "B.DAT"}));

  Command after_dashes = parse({"--", "-x.DAT"});
  EXPECT_EQ(after_dashes.action, Action::kRun);
  EXPECT_EQ(after_dashes.argument, "-x.DAT");
  EXPECT_EQ(parse({"--", "--"}).argument, "--");
  EXPECT_EQ(parse({"  X Y.DAT "}).argument, "X Y.DAT ");
  EXPECT_EQ(parse({}).argument, "");
  EXPECT_EQ(parse({""}).action, Action::kRun);
}

TEST(CommandLine, VersionLineCarriesTheBuildsVersion) {
  EXPECT_EQ(version_line().rfind("quorvane 3.", 0), 0u) << version_line();
}

}  // namespace
}  // namespace quorvane
