/*
 * Turns option words into enum values by exact match: case counts, so "Posts" gives nullopt, as an
 * empty word does.
 */
#include "listing/row_choice.h"

namespace quorvane {

std::optional<RowsBy> rows_by_named(std::string_view name) {
  if (name == "key") return RowsBy::kKey;
  if (name == "address") return RowsBy::kAddress;
  return std::nullopt;
}

std::optional<RowOrder> row_order_named(std::string_view name) {
  if (name == "classic") return RowOrder::kClassic;
  if (name == "posts") return RowOrder::kPosts;
  return std::nullopt;
}

}  // namespace quorvane
