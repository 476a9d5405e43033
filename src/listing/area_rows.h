// The rows of an area as a RowChoice asks for them: its systems joined by address, and the
// order of the rows.
#pragma once

#include <cstddef>
#include <vector>

#include "listing/row_choice.h"
#include "scan/area_count.h"

namespace quorvane {

/// `systems` with the keys of one address joined: within each network and way the posts
/// came, the systems whose keys give one address (system_address()) make one, keyed by that
/// address for FidoNet (" 1:105/42" and "1:105/42@fidonet" give "1:105/42") and by the first
/// key met for the numbered networks, whose node already is the address; their posts added.
/// A key that is no address stays a system of its own. In the order first met.
std::vector<TalliedSystem> systems_by_address(const std::vector<TalliedSystem>& systems);

/// The positions in `systems` in `order`: the classic order, or most posts first with equal
/// counts in the classic order.
std::vector<std::size_t> row_order(const std::vector<TalliedSystem>& systems, RowOrder order);

}  // namespace quorvane
