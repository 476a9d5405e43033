/*
 * Composes the text of the diagnostics on standard error and makes it fit to print. For a failure,
 * failure_diagnostic joins the program's name, the file concerned, the cause, any further help and
 * the numbers, taking the file from concerned_name when the failure carries none. The line it
 * returns is not masked: the caller passes it through masked_controls before printing, as
 * tell_warnings does with its own lines.
 */
#include "driver/diagnostic.h"

#include "driver/argument.h"
#include "text/utf8.h"

namespace quorvane {

// A label of the location's is turned into a real name here; any other text is returned as it
// stands. An empty result makes failure_diagnostic leave the name out.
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
  // Enough for the whole result: each step adds no more bytes than it removes.
  masked.reserve(line.size());
  while (!line.empty()) {
    // The cast keeps a byte such as 0x9B at 155; as a negative char it would become a huge code
    // point and pass is_control unmasked.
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

namespace {

// What the user can act on beyond the failure's cause, or nothing.
std::string what_helps(const Failure& failure, const Platform& platform,
                       const RunProgress& progress) {
  if (!failure.says.empty()) return "";  // words of the moment's own say what there is to do
  if (failure.code == code::kTableFull || failure.code == code::kStoreFull) {
    return std::to_string(progress.systems) + " read from its first " +
           std::to_string(progress.posts) + " posts";
  }
  // Only these two refusals bring in the directory; other failures to create the report add
  // nothing.
  bool report_refused = failure.code == code::kAccessDenied || failure.code == code::kWriteProtect;
  if (failure.location == Location::kCreateReport && report_refused) {
    std::string directory = platform.current_directory();
    return "the report is written to the current directory" +
           (directory.empty() ? std::string() : ", " + directory);
  }
  return "";
}

}  // namespace

std::string failure_diagnostic(const Failure& failure, std::string_view argument,
                               const Platform& platform, const RunProgress& progress) {
  std::string line(kProgramName);
  line += ": ";
  std::string name =
      failure.file.empty() ? concerned_name(failure.location, argument, platform) : failure.file;
  if (!name.empty()) line += name + ": ";  // a failure inside the program concerns no file
  line += failure_says(failure);
  std::string helps = what_helps(failure, platform, progress);
  if (!helps.empty()) line += "; " + helps;
  line += " (error " + std::to_string(failure.code) + " at " +
          std::to_string(static_cast<std::uint32_t>(failure.location)) + ")";
  return line;
}

void tell_warnings(Platform& platform, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) {
    // The prefix is joined before masking, so a line end inside a warning becomes "?" and each
    // warning stays one line.
    platform.error_line(
        masked_controls(std::string(kProgramName) + ": " + warning, platform.utf8_locale()));
  }
}

}  // namespace quorvane
