#include "driver/diagnostic.h"

#include "driver/argument.h"
#include "text/utf8.h"

namespace quorvane {

std::string concerned_name(Location location, std::string_view argument, const Platform& platform) {
  std::string_view concerns = location_info(location).concerns;
  if (concerns == kHeaderFileLabel) return std::string(argument);
  if (concerns == kTextFileLabel) return text_file_name(argument, platform);
  if (concerns == kOutputFileLabel || concerns == kNodeListLabel) return std::string(argument);
  return std::string(concerns);
}

namespace {

bool is_control(char32_t c) {
  return c < 32 || (c >= 127 && c < 160);
}

}  // namespace

std::string masked_controls(std::string_view line, bool utf8) {
  std::string masked;
  masked.reserve(line.size());
  while (!line.empty()) {
    Utf8Char next = utf8 ? first_utf8_char(line) : Utf8Char{static_cast<unsigned char>(line[0]), 1};
    if (next.length == 0 || is_control(next.code_point)) {
      masked += '?';
      line.remove_prefix(next.length == 0 ? 1 : next.length);
    } else {
      masked += line.substr(0, next.length);
      line.remove_prefix(next.length);
    }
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
