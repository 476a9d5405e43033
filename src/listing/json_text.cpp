/*
 * Appends JSON to the caller's string as the calls come in, with no tree built first. A stack of
 * counters, one for each open bracket, decides where commas and line ends go: opening pushes a
 * zero, each key or array element raises the top one, and closing pops it. Calls must nest
 * properly, since key() and close() use the top counter without checking that there is one.
 */
#include "listing/json_text.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace quorvane {
bool json_needs_no_escape(std::string_view text) {
  for (char c : text) {
    // Bytes from 0x80 up fail either way: where char is signed they are negative and so below
    // 0x20, where it is unsigned they are above 0x7e.
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

void append_json_string(std::string& out, std::string_view text) {
  if (json_needs_no_escape(text)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += nlohmann::json(std::string(text))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonText::new_line(int depth) {
  if (compact_) return;
  out_ += '\n';
  out_.append(2 * static_cast<std::size_t>(depth), ' ');
}

void JsonText::before_value() {
  // key() has already counted the member and written its comma and indent, so the value follows
  // directly.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (members_.empty()) return;  // the document's own value
  if (members_.back()++ > 0) out_ += ',';
  new_line(depth_ + static_cast<int>(members_.size()));
}

JsonText& JsonText::key(std::string_view name) {
  if (members_.back()++ > 0) out_ += ',';
  new_line(depth_ + static_cast<int>(members_.size()));
  append_json_string(out_, name);
  out_ += compact_ ? ":" : ": ";
  after_key_ = true;
  return *this;
}

JsonText& JsonText::open(char bracket) {
  before_value();
  out_ += bracket;
  members_.push_back(0);
  return *this;
}

JsonText& JsonText::close(char bracket) {
  // Read before the pop discards the counter; an empty pair of brackets stays together, as {} or
  // [].
  const bool empty = members_.back() == 0;
  members_.pop_back();
  if (!empty) new_line(depth_ + static_cast<int>(members_.size()));
  out_ += bracket;
  return *this;
}

JsonText& JsonText::string(std::string_view text) {
  before_value();
  append_json_string(out_, text);
  return *this;
}

JsonText& JsonText::number(std::uint64_t value) {
  before_value();
  // The largest 64-bit value has 20 digits, so to_chars() cannot run out of room.
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  return *this;
}

JsonText& JsonText::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
  return *this;
}

}  // namespace quorvane
