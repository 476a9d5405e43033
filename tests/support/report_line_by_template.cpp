/*
 * Chooses a template by the form of the key, then gives one renderer three items in the order of
 * the template's fields, as an item of the wrong kind throws.
 */
#include "support/report_line_by_template.h"

#include "support/template_renderer.h"
#include "text/number_read.h"

namespace quorvane::testing {

std::string report_line_by_template(std::string_view key, std::int16_t posts) {
  std::string line;
  if (key.find(':') != std::string_view::npos) {
    TemplateRenderer renderer(kFidoTemplate);
    line += renderer.text_item("Fido");
    line += renderer.text_item(key);
    line += renderer.number_item(posts);
    return line;
  }
  double v = read_number(key);
  std::string_view net = v >= 0 && v < 10000 ? "VirtualNET" : v > 9999 ? "WWIVnet" : "WWIVlink";
  // The node is always shown without its network's mark: 12000 gives 2000, and -2071 gives 2071.
  double node = v >= 0 && v < 10000 ? v : v > 9999 ? v - 10000 : -v;
  TemplateRenderer renderer(kNodeTemplate);
  line += renderer.text_item(net);
  line += renderer.number_item(node);
  line += renderer.number_item(posts);
  return line;
}

}  // namespace quorvane::testing
