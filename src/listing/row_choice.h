// Which rows a list shows of an area and in what order: one per key (the classic keys, as
// the posts hold them) or one per address (--by=address: the keys of one system joined, their
// posts added), in the classic order or most posts first (--sort). The rows themselves are
// made by area_rows.h.
#pragma once

#include <optional>
#include <string_view>

namespace quorvane {

enum class RowsBy { kKey, kAddress };
enum class RowOrder { kClassic, kPosts };

struct RowChoice {
  RowsBy by = RowsBy::kKey;
  RowOrder order = RowOrder::kClassic;
};

/// The way --by=WAY names: "key" or "address"; nothing for any other word.
std::optional<RowsBy> rows_by_named(std::string_view name);
/// The order --sort=ORDER names: "classic" or "posts"; nothing for any other word.
std::optional<RowOrder> row_order_named(std::string_view name);

}  // namespace quorvane
