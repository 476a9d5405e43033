#include "scan/tally.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

int failure_code(auto call) {
  try {
    call();
  } catch (const Failure& f) {
    return f.code;
  }
  return 0;
}

TEST(Tally, EntriesStandInOrderOfFirstAppearanceAndKeysCompareExactly) {
  TextStore store;
  Tally tally(store);
  for (const char* key : {"A", "B", "A", "a", "A ", "", "B", ""}) tally.count(key);
  const auto& e = tally.entries();
  ASSERT_EQ(e.size(), 5u);
  const std::pair<std::string, int> expected[] = {{"A", 2}, {"B", 2}, {"a", 1}, {"A ", 1}, {"", 2}};
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].key, expected[i].first);
    EXPECT_EQ(e[i].posts, expected[i].second);
  }
  EXPECT_EQ(store.used(), (1 + 8) * 3 + (2 + 8));  // the empty key takes no room
}

TEST(Tally, FiveThousandSystemsFitAndTheNextIsFailureNine) {
  TextStore store;
  Tally tally(store);
  for (int i = 0; i < 5000; ++i) tally.count(std::to_string(i % 1000) + char('a' + i / 1000));
  tally.count("0a");  // a known key still counts
  EXPECT_EQ(failure_code([&] { tally.count("new"); }), code::kTableFull);
  EXPECT_EQ(tally.entries().size(), 5000u);
}

TEST(Tally, ACountPassing32767IsFailureSix) {
  TextStore store;
  Tally tally(store);
  for (int i = 0; i < 32767; ++i) tally.count(" 7");
  EXPECT_EQ(tally.entries()[0].posts, 32767);
  EXPECT_EQ(failure_code([&] { tally.count(" 7"); }), code::kOverflow);
  EXPECT_EQ(tally.entries()[0].posts, 32767);
}

TEST(Tally, AKeyWithoutRoomInTheStoreIsFailureFourteen) {
  TextStore store;
  Tally tally(store);
  store.hold_text(32767, Site::kHoldText);  // 32,775 bytes
  tally.count(std::string(32753, 'k'));     // 32,761 bytes: exactly full
  EXPECT_EQ(store.used(), TextStore::kCapacity);
  tally.count("");  // the empty key needs no room
  EXPECT_EQ(failure_code([&] { tally.count("x"); }), code::kStoreFull);
  EXPECT_EQ(tally.entries().size(), 2u);
}

TEST(TextStore, RecordAndTextReplaceTheirPredecessors) {
  TextStore store;
  store.hold_record(181, Site::kHoldRecord);
  store.hold_record(181, Site::kHoldRecord);
  store.hold_text(100, Site::kHoldText);
  store.hold_text(0, Site::kHoldText);
  EXPECT_EQ(store.used(), 189u);
  store.add_key(65536 - 189 - 8, Site::kStoreKey);
  EXPECT_EQ(store.used(), TextStore::kCapacity);
  EXPECT_EQ(failure_code([&] { store.hold_text(1, Site::kHoldText); }), code::kStoreFull);
}

}  // namespace
}  // namespace quorvane
