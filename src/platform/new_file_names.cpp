#include "platform/new_file_names.h"

#include <cstdio>

#include "platform/path_rules.h"
#include "text/whole_number.h"

namespace quorvane {
namespace {

// The most bytes of NAME that a new file's name holds: with ".", ".quorvane-", a process
// number of up to 10 digits, "-", a number of up to 3 and ".tmp", 255 in all, the longest
// name that file systems take (NAME_MAX on Linux; 255 UTF-16 units, never more than as many
// UTF-8 bytes, on Windows).
constexpr std::size_t kMostNameBytes = 255 - (1 + 10 + 10 + 1 + 3 + 4);
constexpr std::size_t kHashText = 16;  // a 64-bit hash in hexadecimal

// NAME's part of its new files' names: NAME itself, or, for a NAME too long for that, its
// first bytes (whole UTF-8 characters) and "~" and a hash of all of it, so that every name a
// file system takes can be FILE and two long names that begin alike keep apart.
std::string name_part(std::string_view name) {
  if (name.size() <= kMostNameBytes) return std::string(name);
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (unsigned char byte : name) hash = (hash ^ byte) * 0x100000001b3u;
  std::size_t kept = kMostNameBytes - 1 - kHashText;
  while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  char text[kHashText + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(name.substr(0, kept)) + "~" + text;
}

}  // namespace

std::string new_file_prefix(const std::string& path) {
  return "." + name_part(split_path(path).name) + ".quorvane-";
}

std::string new_file_name(const std::string& path, std::uint32_t maker, unsigned n) {
  return std::string(split_path(path).directory) + new_file_prefix(path) + std::to_string(maker) +
         "-" + std::to_string(n) + ".tmp";
}

std::uint32_t maker_of(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  // The 4 is the length of ".tmp"; what remains is "PID-N", such as "4242-7".
  name = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !all_digits(name.substr(dash + 1))) return 0;
  // A number beyond 32 bits, such as 4294967296, gives 0 like any malformed name.
  return whole_number<std::uint32_t>(name.substr(0, dash)).value_or(0);
}

}  // namespace quorvane
