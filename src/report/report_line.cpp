#include "report/report_line.h"

#include "text/format_template.h"
#include "text/number_read.h"

namespace quorvane {
namespace {

constexpr std::string_view kFidoTemplate = "\\        \\ Node \\          \\ #### Posts";
constexpr std::string_view kNodeTemplate = "\\        \\ Node #####        #### Posts";

std::string node_line(std::string_view net, double node, std::int16_t posts) {
  TemplateRenderer line(kNodeTemplate);
  std::string out = line.text_item(net);
  out += line.number_item(node);
  out += line.number_item(posts);
  return out;
}

}  // namespace

std::string report_line(std::string_view key, std::int16_t posts) {
  if (key.find(':') != std::string_view::npos) {
    TemplateRenderer line(kFidoTemplate);
    std::string out = line.text_item("Fido");
    out += line.text_item(key);
    out += line.number_item(posts);
    return out;
  }
  double v = read_number(key);
  if (v >= 0 && v < 10000) return node_line("VirtualNET", v, posts);
  if (v > 9999) return node_line("WWIVnet", v - 10000, posts);
  return node_line("WWIVlink", -v, posts);
}

}  // namespace quorvane
