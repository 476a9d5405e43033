/*
 * Cuts a list fed in pieces into lines and hands each non-empty one of allowed length to the
 * derived reader's read_line. A line split between pieces gathers in pending_; finish gives out
 * the last one, calls read_end and compares the check value.
 */
#include "nodelist/list_reader.h"

#include <algorithm>

namespace quorvane {

ListReader::ListReader(ListKind kind, Directory& directory, bool checked)
    : directory_(directory), checked_(checked) {
  summary_.kind = kind;
}

void ListReader::feed(std::string_view bytes) {
  if (checked_ && !check_apart_) check_.feed(bytes);
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    std::string_view piece = bytes.substr(at, end - at);
    if (end == std::string_view::npos) return keep(piece);
    // A line that lies whole in this piece is passed on without a copy.
    if (pending_.empty()) {
      take_line(piece);
    } else {
      keep(piece);
      take_line(pending_);
      pending_.clear();
    }
    at = end + 1;
  }
}

ListSummary ListReader::finish(std::uint16_t check_value) {
  if (!pending_.empty() && pending_.back() == '\x1a') pending_.pop_back();
  if (!pending_.empty()) take_line(pending_);
  pending_.clear();
  read_end();
  if (header_) {
    summary_.day_number = header_->day_number;
    std::uint16_t value = check_apart_ ? check_value : check_.value();
    summary_.check = header_->check_value == value ? CheckValue::kMatched : CheckValue::kWrong;
  }
  return summary_;
}

void ListReader::keep(std::string_view piece) {
  // At 1026 bytes the rest is dropped: 1024 bytes and a CR still pass take_line, while a longer
  // line keeps at least 1025 after its CR is cut and is skipped.
  pending_.append(piece.substr(0, kKeptBytes - std::min(pending_.size(), kKeptBytes)));
}

void ListReader::skip(std::uint64_t number) {
  if (summary_.skipped_lines++ == 0) summary_.first_skipped_line = number;
}

void ListReader::take_line(std::string_view line) {
  ++lines_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxLineBytes) return skip(lines_);
  if (lines_ == 1 && checked_) header_ = read_list_header(line);
  if (!line.empty()) read_line(lines_, line);
}

}  // namespace quorvane
