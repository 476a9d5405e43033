#include "scan/tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "support/random_text.h"

namespace quorvane {
namespace {

using testing::failure_code;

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
  store.hold_text(32767, Location::kHoldText);  // 32,775 bytes
  tally.count(std::string(32753, 'k'));         // 32,761 bytes: exactly full
  EXPECT_EQ(store.used(), TextStore::kCapacity);
  tally.count("");  // the empty key needs no room
  EXPECT_EQ(failure_code([&] { tally.count("x"); }), code::kStoreFull);
  EXPECT_EQ(tally.entries().size(), 2u);
}

TEST(TextStore, AReadTextKeepsOnlyTheBytesItHolds) {
  TextStore store;
  store.hold_text(32767, Location::kHoldText);
  store.keep_text(7);
  EXPECT_EQ(store.used(), 15u);
  store.keep_text(100);  // never more than was asked
  EXPECT_EQ(store.used(), 15u);
  store.hold_text(200, Location::kHoldText);
  store.keep_text(0);
  EXPECT_EQ(store.used(), 0u);
}

TEST(TextStore, RecordAndTextReplaceTheirPredecessors) {
  TextStore store;
  store.hold_record(181, Location::kHoldRecord);
  store.hold_record(181, Location::kHoldRecord);
  store.hold_text(100, Location::kHoldText);
  store.hold_text(0, Location::kHoldText);
  EXPECT_EQ(store.used(), 189u);
  store.add_key(65536 - 189 - 8, Location::kStoreKey);
  EXPECT_EQ(store.used(), TextStore::kCapacity);
  EXPECT_EQ(failure_code([&] { store.hold_text(1, Location::kHoldText); }), code::kStoreFull);
}

// The table as a plain list: every key compared with every entry, from the first one up.
struct PlainTally {
  TextStore store;
  std::vector<SystemEntry> entries;
  void count(const std::string& key) {
    bool found = false;
    for (SystemEntry& e : entries) {
      if (e.key != key) continue;
      found = true;
      if (e.posts == INT16_MAX) fail(code::kOverflow, Location::kCountOverflow);
      ++e.posts;
    }
    if (found) return;
    if (entries.size() == Tally::kMaxSystems) fail(code::kTableFull, Location::kTableFull);
    store.add_key(key.size(), Location::kStoreKey);
    entries.push_back({key, 1});
  }
};

// Random keys of `shortest` to `longest` bytes over a few letters, blanks and cases, so that
// keys differ only in case or a trailing blank; the first `systems` keys are drawn fresh,
// later posts mostly repeat one of the keys seen so far.
std::vector<std::string> random_keys(std::uint32_t seed, int posts, int systems, int shortest,
                                     int longest) {
  testing::RandomText random(seed);
  const char alphabet[] = {'a', 'A', 'b', 'B', ' ', ':', '/', '1', '2', 'x'};
  std::vector<std::string> keys;
  for (int i = 0; i < posts; ++i) {
    if (i >= systems && random.below(8) != 0) {
      keys.push_back(keys[random.below(std::min<std::uint32_t>(keys.size(), 50))]);
      continue;
    }
    keys.push_back(random.text(shortest + random.below(longest - shortest + 1), alphabet));
  }
  return keys;
}

TEST(Tally, TheIndexAgreesWithThePlainComparisonUpToTheSameFailure) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int code;  // the failure both tables must reach, at the same post
  };
  Case cases[] = {
      {"short keys, too many systems", random_keys(1, 12000, 12000, 3, 4), code::kTableFull},
      {"long keys fill the store", random_keys(2, 6000, 6000, 8, 40), code::kStoreFull},
      {"one key passes 32,767 posts", random_keys(3, 50000, 1, 1, 3), code::kOverflow},
      {"no failure", random_keys(4, 8000, 2000, 0, 6), 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextStore store;
    Tally indexed(store);
    PlainTally plain;
    std::size_t indexed_stop = c.keys.size(), plain_stop = c.keys.size();
    int indexed_code = 0, plain_code = 0;
    for (std::size_t i = 0; i < c.keys.size() && indexed_code == 0; ++i) {
      indexed_code = failure_code([&] { indexed.count(c.keys[i]); });
      if (indexed_code != 0) indexed_stop = i;
    }
    for (std::size_t i = 0; i < c.keys.size() && plain_code == 0; ++i) {
      plain_code = failure_code([&] { plain.count(c.keys[i]); });
      if (plain_code != 0) plain_stop = i;
    }
    EXPECT_EQ(indexed_code, c.code);
    EXPECT_EQ(plain_code, c.code);
    EXPECT_EQ(indexed_stop, plain_stop);
    EXPECT_EQ(store.used(), plain.store.used());
    ASSERT_EQ(indexed.entries().size(), plain.entries.size());
    for (std::size_t i = 0; i < plain.entries.size(); ++i) {
      ASSERT_EQ(indexed.entries()[i].key, plain.entries[i].key) << i;
      ASSERT_EQ(indexed.entries()[i].posts, plain.entries[i].posts) << i;
    }
  }
}

// Keys of every length around the bytes that the index holds beside each entry, each one
// differing from another in a single byte at one place (a NUL byte where the other key has
// none among them): each is a system of its own, found again by its own bytes only.
TEST(Tally, KeysThatDifferInOneByteAnywhereAreDifferentSystems) {
  TextStore store;
  Tally tally(store);
  std::vector<std::string> keys;
  for (std::size_t length = 0; length <= 14; ++length) {
    const std::string base(length, '\0');
    keys.push_back(base);
    for (std::size_t at = 0; at < length; ++at) {
      for (char byte : {'A', '\xff'}) {
        std::string key = base;
        key[at] = byte;
        keys.push_back(key);
      }
    }
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(tally.count(keys[i]), i);
  }
  ASSERT_EQ(tally.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(tally.key(i), keys[i]);
    EXPECT_EQ(tally.posts(i), 2);
  }
}

// Many keys that share the bytes the index holds beside each entry and differ only in the
// byte after them, such as point addresses of one node: the index's tag and head alone
// would take some of them for one another, so the rest of each key is compared too.
TEST(Tally, KeysThatShareTheirFirstTwelveBytesAreDifferentSystems) {
  TextStore store;
  Tally tally(store);
  std::vector<std::string> keys;
  for (char node = 'A'; node < 'A' + 12; ++node) {  // 3,072 keys of 13 bytes fill the store
    for (int last = 0; last < 256; ++last) {
      keys.push_back(std::string("2:250/1200.") + node + static_cast<char>(last));
    }
  }
  for (int round = 0; round < 2; ++round) {
    for (const std::string& key : keys) tally.count(key);
  }
  ASSERT_EQ(tally.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(tally.key(i), keys[i]);
    EXPECT_EQ(tally.posts(i), 2);
  }
}

TEST(Tally, CountEntryAddsToTheEntryThatCountGave) {
  TextStore store;
  Tally tally(store);
  std::size_t a = tally.count("A");
  std::size_t b = tally.count("B");
  EXPECT_EQ(tally.count("A"), a);
  for (int i = 0; i < 32764; ++i) tally.count_entry(b);
  EXPECT_EQ(tally.entries()[a].posts, 2);
  EXPECT_EQ(tally.entries()[b].posts, 32765);
  tally.count("B");
  tally.count_entry(b);
  EXPECT_EQ(failure_code([&] { tally.count_entry(b); }), code::kOverflow);
}

// A list run's table: keys of any length, short and long mixed (one larger than any block),
// each staying where it was stored while more come, and handed over whole and in order, the
// keys' memory given back as they go.
TEST(Tally, KeysOfAnyLengthStayInPlaceAndAreHandedOverInOrder) {
  TextStore store(Limits::kNone);
  Tally tally(store, Limits::kNone);
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < 3000; ++i) {
    std::size_t length = i % 7 == 0 ? 3 * 32767 + i : i % 5 == 0 ? 32767 : i % 13;
    keys.push_back(std::to_string(i) + std::string(length, static_cast<char>('a' + i % 26)));
  }
  keys.push_back(std::string(3 << 20, 'L'));  // larger than the largest block
  keys.push_back("");
  std::vector<const char*> first_place;
  for (const std::string& key : keys) {
    first_place.push_back(tally.key(tally.count(key)).data());
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(tally.count(keys[i]), i);
    ASSERT_EQ(tally.key(i), keys[i]) << i;
    if (!keys[i].empty()) {
      EXPECT_EQ(tally.key(i).data(), first_place[i]) << i;
    }
  }
  std::size_t next = 0;
  tally.hand_over([&](std::string_view key, std::uint64_t posts) {
    ASSERT_LT(next, keys.size());
    EXPECT_EQ(key, keys[next]) << next;
    EXPECT_EQ(posts, 2u);
    ++next;
  });
  EXPECT_EQ(next, keys.size());
  EXPECT_EQ(tally.size(), keys.size());
  EXPECT_EQ(tally.posts(keys.size() - 1), 2u);
}

}  // namespace
}  // namespace quorvane
