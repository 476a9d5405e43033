/*
 * Turns a base name into the path of the newest file of its series. The directory is listed and
 * filtered by name, then first_line is asked about each match, and newest_of_series chooses by
 * names, times and first lines together.
 */
#include "nodelist/series_lookup.h"

#include <vector>

#include "core/failure.h"
#include "nodelist/list_series.h"

namespace quorvane {

std::optional<std::string> find_newest_of_series(Platform& platform, const std::string& path,
                                                 const FirstLineOf& first_line) {
  if (platform.look_at(path, true)) return std::nullopt;
  const PathParts parts = platform.split_path(path);
  // A name with an extension, or none at all, is a file's name, not a series'.
  if (parts.name.empty() || parts.name.find('.') != std::string_view::npos) return std::nullopt;
  const std::string directory(parts.directory);
  const std::string base(parts.name);
  std::vector<SeriesFile> files;
  try {
    for (DirectoryEntry& entry : platform.list_directory(directory, Location::kOpenNodeList)) {
      if (entry.kind != FileKind::kRegular) continue;
      const std::optional<SeriesFileKind> kind = series_file_kind(base, entry.name);
      if (!kind) continue;
      files.push_back({.name = std::move(entry.name), .kind = *kind, .modified = entry.modified});
    }
  } catch (Failure& failure) {
    // The failure names the path that was asked for, which the user can recognise.
    failure.file = path;
    throw;
  }
  if (files.empty()) {
    throw Failure{.code = code::kFileNotFound,
                  .location = Location::kOpenNodeList,
                  .says = "no such file, nor a list named " + series_pattern(base) +
                          (directory.empty() ? std::string(" here") : " in " + directory),
                  .file = path};
  }
  // Left until the listing is done, so only matching files are looked into. `directory` is joined
  // as it stands and must bring its own separator; it is empty for a bare name.
  for (SeriesFile& file : files) file.first_line = first_line(directory + file.name);
  return directory + files[newest_of_series(files)].name;
}

}  // namespace quorvane
