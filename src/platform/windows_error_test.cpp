/*
 * Checks the error mapping against a table of pairs, with literal codes so that a changed constant
 * shows up too.
 */
#include "platform/windows_error.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(WindowsError, ErrorNumbersMapToFailureCodesByCause) {
  const std::pair<unsigned long, int> cases[] = {
      {2, 53},  {3, 76},   {4, 67},   {5, 75},  {8, 7},   {14, 7},  {15, 53},  {16, 75},
      {17, 74}, {18, 53},  {19, 70},  {20, 57}, {21, 71}, {22, 51}, {23, 72},  {24, 51},
      {25, 72}, {26, 72},  {27, 72},  {28, 27}, {29, 72}, {30, 72}, {31, 57},  {32, 51},
      {39, 61}, {112, 61}, {223, 61}, {1, 51},  {6, 51},  {87, 51}, {193, 51}, {0, 51},
  };
  for (auto [error, expected] : cases) {
    // EXPECT_EQ carries on after a mismatch, so one run reports every wrong pair by its error
    // number.
    EXPECT_EQ(failure_code_for_windows_error(error), expected) << "error " << error;
  }
}

}  // namespace
}  // namespace quorvane
