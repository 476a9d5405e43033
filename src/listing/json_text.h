// JSON text written as it is made, value by value, laid out as the JSON library lays out a
// document indented by two blanks (nlohmann::json::dump(2)): each member and element on a
// line of its own, "key": value, an empty object or array as {} or [], strings escaped as
// the library escapes them; or compact, as the library's dump() without indent lays it out:
// no line ends and no blanks. Nothing is held but the text and the depth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

class JsonText {
 public:
  /// Writes into `out`, whose text stands `depth` levels deep in a document; `compact`
  /// without line ends and blanks.
  explicit JsonText(std::string& out, int depth = 0, bool compact = false)
      : out_(out), depth_(depth), compact_(compact) {}

  JsonText& begin_object() { return open('{'); }
  JsonText& end_object() { return close('}'); }
  JsonText& begin_array() { return open('['); }
  JsonText& end_array() { return close(']'); }
  /// The key of the next member of the object open.
  JsonText& key(std::string_view name);
  JsonText& string(std::string_view text);
  JsonText& number(std::uint64_t value);
  JsonText& boolean(bool value);

 private:
  JsonText& open(char bracket);
  JsonText& close(char bracket);
  // Before a value: its line and indent in an array, nothing after a key.
  void before_value();
  void new_line(int depth);

  std::string& out_;
  const int depth_;
  const bool compact_;
  std::vector<unsigned> members_;  // of each object or array open: how many it holds so far
  bool after_key_ = false;
};

/// True when `text` stands in a JSON string as it is: printable ASCII without a quote or a
/// backslash.
bool json_needs_no_escape(std::string_view text);

/// Appends `text` as a JSON string, quoted and escaped as the JSON library escapes it
/// (ill-formed UTF-8 replaced by U+FFFD).
void append_json_string(std::string& out, std::string_view text);

}  // namespace quorvane
