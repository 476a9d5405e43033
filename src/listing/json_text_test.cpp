/*
 * Holds JsonText to the JSON library's own dump. random_value() makes the same random value twice
 * in step, as calls on the writer and as a library tree, and the two texts must be equal. The
 * other tests cover a start at a greater depth and the escaping of single strings.
 */
#include "listing/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace quorvane {
namespace {

using Json = nlohmann::ordered_json;

// A random value of up to `depth` more levels, written to `text` and built as `tree` alike.
Json random_value(std::mt19937& random, JsonText& text, int depth) {
  const std::string strings[] = {"",      "plain",        "\"quoted\"", "back\\slash",
                                 "tab\t", "\x01\x1f\x7f", "Übersicht",  "bad \xc3 utf-8 \xff",
                                 "</td>", "a/b"};
  // At depth 0 only the kinds 0 to 2 can come, the plain values, which ends the recursion.
  // Otherwise 3 and 5 make an array and 4 an object.
  int kind = static_cast<int>(random() % (depth > 0 ? 6 : 3));
  if (kind == 0) {
    const std::string& s = strings[random() % std::size(strings)];
    text.string(s);
    return s;
  }
  if (kind == 1) {
    std::uint64_t n = random() % 3 == 0 ? 5000000000ull : random() % 1000;
    text.number(n);
    return n;
  }
  if (kind == 2) {
    bool b = random() % 2 == 0;
    text.boolean(b);
    return b;
  }
  const std::size_t size = random() % 4;
  if (kind % 2 == 1) {
    text.begin_array();
    Json array = Json::array();
    for (std::size_t i = 0; i < size; ++i) array.push_back(random_value(random, text, depth - 1));
    text.end_array();
    return array;
  }
  text.begin_object();
  Json object = Json::object();
  for (std::size_t i = 0; i < size; ++i) {
    // The number in front keeps the keys of one object distinct. A repeated key would be written
    // twice to the text but stand once in the tree.
    std::string key = "k" + std::to_string(i) + strings[random() % std::size(strings)];
    text.key(key);
    object[key] = random_value(random, text, depth - 1);
  }
  text.end_object();
  return object;
}

TEST(JsonText, LaysOutEveryValueAsTheJsonLibraryDumpsIt) {
  // A fixed seed gives the same values in each run, so the round printed on a failure can be
  // reproduced.
  std::mt19937 random(20270103);
  for (int round = 0; round < 2000; ++round) {
    const bool compact = round % 2 == 1;
    std::string out;
    JsonText text(out, 0, compact);
    Json tree = random_value(random, text, 4);
    ASSERT_EQ(out, tree.dump(compact ? -1 : 2, ' ', false, Json::error_handler_t::replace))
        << round;
  }
}

// The opening brace gets no indent, as it continues the caller's line. At depth 2 the members
// stand at 2 * (2 + 1) = 6 blanks and the closing brace at 4.
TEST(JsonText, AValueDeepInADocumentIsIndentedForItsDepth) {
  std::string out;
  JsonText text(out, 2);
  text.begin_object().key("a").begin_array().number(1).end_array().key("b").begin_object();
  text.end_object().end_object();
  EXPECT_EQ(out, "{\n      \"a\": [\n        1\n      ],\n      \"b\": {}\n    }");
}

TEST(JsonText, StringsAreEscapedAsTheLibraryEscapesThem) {
  for (std::string s :
       {"plain", "\"", "\\", "\n\r\t\b\f", "\x01\x1f", "\x7f", "é", "\xe9", "\xf0\x9f\x98"}) {
    std::string out;
    append_json_string(out, s);
    EXPECT_EQ(out, Json(s).dump(-1, ' ', false, Json::error_handler_t::replace)) << s;
  }
}

}  // namespace
}  // namespace quorvane
