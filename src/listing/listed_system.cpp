#include "listing/listed_system.h"

#include <charconv>
#include <optional>

#include "text/number_read.h"
#include "text/number_text.h"

namespace quorvane {
namespace {

/// The number text of a node number, without its leading blank ("-0" reads as 0).
std::string node_text(double node) {
  std::string text = number_text(node + 0.0);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string node_text(int node) {
  char digits[12];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, node).ptr);
}

/// The number text of a network code (a blank or "-", then one to five digits) read back;
/// nullopt for a key of any other form, which the number reading rule reads. What most keys
/// are, read without the rule's general parser.
std::optional<int> network_code(std::string_view key) {
  if (key.size() < 2 || key.size() > 6 || (key[0] != ' ' && key[0] != '-')) return std::nullopt;
  int value = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return key[0] == '-' ? -value : value;
}

/// Classifies a key that is no FidoNet address by `v`, what it reads as.
template <typename Number>
void classify(ListedSystem& row, Number v) {
  if (v >= 0 && v < 10000) {
    row.network = Network::kVirtualNet;
    row.node = node_text(v);
  } else if (v > 9999) {
    row.network = Network::kWwivNet;
    row.node = node_text(v - 10000);
  } else {
    row.network = Network::kWwivLink;
    row.node = node_text(-v);
  }
}

}  // namespace

std::string_view network_name(Network network) {
  switch (network) {
    case Network::kFido:
      return "Fido";
    case Network::kVirtualNet:
      return "VirtualNET";
    case Network::kWwivNet:
      return "WWIVnet";
    case Network::kWwivLink:
      return "WWIVlink";
  }
  return "";
}

ListedSystem listed_system(const TalliedSystem& system) {
  ListedSystem row;
  row.posts = system.posts;
  row.via_gateway = system.via_gateway;
  if (system.key.find(':') != std::string::npos) {
    row.network = Network::kFido;
    row.node = system.key;
    return row;
  }
  if (std::optional<int> code = network_code(system.key)) {
    classify(row, *code);
  } else {
    classify(row, read_number(system.key));
  }
  return row;
}

}  // namespace quorvane
