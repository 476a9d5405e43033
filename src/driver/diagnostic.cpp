#include "driver/diagnostic.h"

#include "driver/argument.h"

namespace quorvane {

std::string concerned_name(Location location, std::string_view argument, const Platform& platform) {
  std::string_view concerns = location_info(location).concerns;
  if (concerns == kHeaderFileLabel) return std::string(argument);
  if (concerns == kTextFileLabel) return text_file_name(argument, platform);
  if (concerns == kOutputFileLabel) return std::string(argument);
  return std::string(concerns);
}

std::string masked_controls(std::string_view line) {
  std::string masked(line);
  for (char& c : masked) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return masked;
}

std::string failure_diagnostic(const Failure& failure, std::string_view argument,
                               const Platform& platform) {
  std::string line(kProgramName);
  line += ": ";
  std::string name = concerned_name(failure.location, argument, platform);
  if (!name.empty()) line += name + ": ";  // a failure inside the program concerns no file
  line += failure_says(failure);
  line += " (error " + std::to_string(failure.code) + " at " +
          std::to_string(static_cast<std::uint32_t>(failure.location)) + ")";
  return line;
}

}  // namespace quorvane
