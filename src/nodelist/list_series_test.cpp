#include "nodelist/list_series.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quorvane {
namespace {

constexpr std::int64_t kDay = 86'400;
// 2027-01-03T17:00:00Z, and so on, as seconds since 1970.
constexpr std::int64_t k2027Jan3 = 1'798'995'600;

std::string first_line(const std::string& date, int day) {
  char number[4];
  std::snprintf(number, sizeof number, "%03d", day);
  return ";A FidoNet Nodelist for " + date + " -- Day number " + number + " : 12345";
}

TEST(SeriesFileKind, TakesBaseDotThreeDigitsOrALetterAndTwoDigitsInAnyCase) {
  const struct {
    const char* name;
    std::optional<SeriesFileKind> kind;
  } cases[] = {
      {"NODELIST.359", SeriesFileKind::kList},
      {"nodelist.010", SeriesFileKind::kList},
      {"NodeList.001", SeriesFileKind::kList},
      {"NODELIST.Z59", SeriesFileKind::kArchive},
      {"nodelist.a03", SeriesFileKind::kArchive},
      {"NODELIST.ZIP", std::nullopt},
      {"NODELIST.35", std::nullopt},
      {"NODELIST.3590", std::nullopt},
      {"NODELIST.3X9", std::nullopt},
      {"NODELIST", std::nullopt},
      {"NODELISTS.359", std::nullopt},
      {"NODELIS.359", std::nullopt},
      {"NODELIST_359", std::nullopt},
      {"POINTS.359", std::nullopt},
      {"NODELIST.-59", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(series_file_kind("NODELIST", c.name), c.kind);
  }
}

TEST(FirstLineDate, ReadsTheDayNumberAndTheYearBeforeIt) {
  const struct {
    std::string line;
    std::optional<int> year;
    std::optional<int> day;
  } cases[] = {
      {first_line("Friday, January 1, 2027", 1), 2027, 1},
      {first_line("Thursday, December 24, 2026", 358), 2026, 358},
      {";A Fidonet Pointlist for Friday, January 1, 2027 -- Day number 001 : 0", 2027, 1},
      {";A FidoNet Nodelist -- Day number 184 : 15943", std::nullopt, 184},
      // Numbers of other lengths are no year; the last four-digit one is.
      {";A List 1999 of 12345, 2027, 12 -- day NUMBER 010 : 1", 2027, 10},
      {";A FidoNet Nodelist for Friday, January 1, 2027", std::nullopt, std::nullopt},
      {";A FidoNet Nodelist 2027 -- Day number 400 : 1", std::nullopt, std::nullopt},
      {";A FidoNet Nodelist 2027 -- Day number : 1", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ListDate date = first_line_date(c.line);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.day, c.day);
  }
}

TEST(SeriesDay, IsTheFirstLineDateWithAYearElseTheDayItWasWritten) {
  // Day 1 of 2027 is 2027-01-01, 20,819 days after 1970-01-01; day 366 of 2024 its last.
  EXPECT_EQ(series_day({.first_line = first_line("Friday, January 1, 2027", 1)}), 20'819);
  EXPECT_EQ(series_day({.first_line = first_line("Tuesday, December 31, 2024", 366)}), 20'088);
  EXPECT_EQ(series_day({.first_line = first_line("Thursday, December 24, 2026", 358)}), 20'819 - 8);
  EXPECT_EQ(series_day(
                {.first_line = ";A FidoNet Nodelist -- Day number 184 : 1", .modified = k2027Jan3}),
            20'821);
  EXPECT_EQ(series_day({.first_line = "", .modified = -1}), -1);
}

// The folder a board keeps: day 358 of 2026, day 003 of 2027 as a list and as an archive,
// and day 010 in lower case without a year, written before the others.
TEST(NewestOfSeries, GoesByTheListsOwnDateAcrossTheNewYear) {
  std::vector<SeriesFile> files = {
      {"NODELIST.358", SeriesFileKind::kList, first_line("Thursday, December 24, 2026", 358),
       k2027Jan3},
      {"NODELIST.003", SeriesFileKind::kList, first_line("Sunday, January 3, 2027", 3),
       k2027Jan3 - 10 * kDay},
      {"NODELIST.Z03", SeriesFileKind::kArchive, first_line("Sunday, January 3, 2027", 3),
       k2027Jan3},
  };
  EXPECT_EQ(files[newest_of_series(files)].name, "NODELIST.003");  // the list, not the archive
  files[1].first_line = first_line("Saturday, January 2, 2027", 2);
  EXPECT_EQ(files[newest_of_series(files)].name, "NODELIST.Z03");  // the archive is newer
  // Without a year, the list of 2027-01-04 by its time is newer than both.
  files.push_back({"nodelist.010", SeriesFileKind::kList,
                   ";A FidoNet Nodelist -- Day number 010 : 1", k2027Jan3 + kDay});
  EXPECT_EQ(files[newest_of_series(files)].name, "nodelist.010");
  // Written on 2027-01-03, a list of no year ties with the lists of that day and, a list, is
  // put before the archive and the older list of that day.
  files[3].modified = k2027Jan3 + 60;
  files[1].first_line = first_line("Sunday, January 3, 2027", 3);
  EXPECT_EQ(files[newest_of_series(files)].name, "nodelist.010");
  files[3].modified = k2027Jan3 - 2 * kDay;
  EXPECT_EQ(files[newest_of_series(files)].name, "NODELIST.003");
}

TEST(NewestOfSeries, OfOneDayAndKindTheOneWrittenLastThenTheGreaterName) {
  std::vector<SeriesFile> files = {
      {"NODELIST.Z03", SeriesFileKind::kArchive, "", k2027Jan3},
      {"NODELIST.A03", SeriesFileKind::kArchive, "", k2027Jan3 + 5},
  };
  EXPECT_EQ(newest_of_series(files), 1u);
  files[1].modified = k2027Jan3;
  EXPECT_EQ(newest_of_series(files), 0u);
  EXPECT_EQ(newest_of_series(std::span(files).first(1)), 0u);
}

}  // namespace
}  // namespace quorvane
