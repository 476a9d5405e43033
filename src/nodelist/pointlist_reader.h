// A FidoNet pointlist in the Boss format (FTS-5002): `Boss,Z:N/F` names the boss node, and
// the data lines after it (`,P,name,location,sysop,phone,speed,flags`, or with the keyword
// `Point`, `Pvt`, `Hold` or `Down`) are its points P, up to the next `Boss` line. Lines
// beginning with `;` are comments; a point line before any boss, or one that does not parse,
// is skipped.
#pragma once

#include <optional>

#include "nodelist/list_reader.h"

namespace quorvane {

class PointlistReader : public ListReader {
 public:
  explicit PointlistReader(Directory& directory);

 private:
  void read_line(std::uint64_t number, std::string_view line) override;
  /// Reads a `Boss` line; false when the line is none.
  bool read_boss(std::string_view line);

  std::optional<FidoAddress> boss_;
};

}  // namespace quorvane
