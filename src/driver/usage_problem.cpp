/*
 * Words the usage diagnostics without printing them, choosing each hint by testing the words
 * given.
 */
#include "driver/usage_problem.h"

#include <algorithm>

#include "driver/argument.h"

namespace quorvane {

std::string not_a_header_name(std::string_view argument, const Platform& platform) {
  // run_sequence() tests for this empty text and then adds no program name before it.
  if (argument.empty()) return "";
  std::string name(argument);
  if (platform.is_directory(name)) return name + ": is a directory, name the area's .DAT file";
  return name + ": the name must end in .DAT";
}

std::string several_areas(std::string_view one_only, std::span<const std::string> areas) {
  std::string problem = std::string(one_only) + ", " + std::to_string(areas.size()) + " given";
  bool all_areas = std::all_of(areas.begin(), areas.end(),
                               [](const std::string& area) { return names_header_file(area); });
  // One word that names no header file is enough: MY AREA.DAT unquoted arrives as MY and AREA.DAT,
  // and MY brings this hint.
  if (!all_areas) return problem + " (quote a name that holds blanks)";
  return problem +
         " (*.DAT gives every area it matches): name one, or list them all with --format=tsv, "
         "csv or json";
}

}  // namespace quorvane
