// Fuzzes the report line laid out directly against the same line laid out by the template
// renderer from the line templates: for any key and any post count the two must be the
// same bytes. A FidoNet address (a key holding ":") must also stand whole in its line.
//
// Input: the post count as two bytes, lowest first, then the key's bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "property.h"
#include "report/report_line.h"
#include "support/report_line_by_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane::fuzz;
  if (size < 2) return 0;
  const auto posts = static_cast<std::int16_t>(data[0] | data[1] << 8);
  const std::string_view key = bytes(data + 2, size - 2);
  const std::string direct = quorvane::report_line(key, posts);
  FUZZ_CHECK(direct == quorvane::testing::report_line_by_template(key, posts));
  FUZZ_CHECK(direct.size() >= 39 && direct.ends_with(" Posts"));
  if (key.find(':') != std::string_view::npos) {
    FUZZ_CHECK(direct.starts_with("Fido       Node ") && direct.substr(16, key.size()) == key);
  }
  return 0;
}
