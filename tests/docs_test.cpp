// The README's tables of failure codes, failure locations and the diagnostics' words say what
// the program does.
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "core/locations.h"
#include "support/area_builder.h"

namespace quorvane::testing {
namespace {

TEST(Docs, ReadmeListsEveryFailureCodeAndLocation) {
  const std::string readme = read_file(std::string(QUORVANE_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  for (const CodeInfo& c : all_codes()) {
    std::string row = "| " + std::to_string(c.code) + " | " + std::string(c.cause) + " | " +
                      std::string(c.says) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
  for (const LocationInfo& s : all_locations()) {
    std::string row = "| " + std::to_string(static_cast<unsigned>(s.location)) + " | " +
                      std::string(s.what) + " | " + std::string(s.concerns) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
  for (const LocationCause& c : all_location_causes()) {
    std::string row = "| " + std::to_string(c.code) + " at " +
                      std::to_string(static_cast<unsigned>(c.location)) + " | " +
                      std::string(c.says) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
}

TEST(Docs, TheSampleAreaIsWhatTheFixtureBuilderMakes) {
  const std::string dir = std::string(QUORVANE_SOURCE_DIR) + "/examples/";
  EXPECT_EQ(read_file(dir + "AREA1.DAT"), sample_area().header());
  EXPECT_EQ(read_file(dir + "AREA1.bin"), sample_area().text());
}

}  // namespace
}  // namespace quorvane::testing
