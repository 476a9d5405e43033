// Builds message areas for tests, benchmarks, fuzz seeds and the sample area: header records
// of 181 bytes and the text file they point into, written as NAME.DAT and NAME.bin.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::testing {

inline constexpr std::size_t kRecordBytes = 181;

/// One header record: the sender field (cut or padded with NULs to 16 bytes), the network
/// code, and the text position (counted from 1) and length; the other bytes hold filler.
std::string header_record(std::string_view sender, std::int16_t network_code,
                          std::int32_t text_position = 0, std::int32_t text_length = 0);

class AreaBuilder {
 public:
  /// A post of a numbered network (VirtualNET, WWIVnet, WWIVlink) with this code.
  AreaBuilder& network_post(std::int16_t code, std::string_view sender = "Sysop #1");
  /// A gateway post whose text is appended to the text file and pointed at by its record.
  AreaBuilder& gateway_post(std::string_view text, std::string_view sender = "FIDO GATEWAY");
  /// A gateway post with the given text position and length; the text file is unchanged.
  AreaBuilder& gateway_post_at(std::int32_t position, std::int32_t length,
                               std::string_view sender = "FIDO GATEWAY");
  /// Any bytes appended to the header file (a record of any length).
  AreaBuilder& raw_record(std::string_view bytes);
  /// Bytes appended to the text file that no record points at.
  AreaBuilder& text_bytes(std::string_view bytes);

  const std::string& header() const { return header_; }
  const std::string& text() const { return text_; }

  /// Writes `dir`/`name`.DAT and `dir`/`name`.bin.
  void write(const std::string& dir, const std::string& name) const;

 private:
  std::string header_;
  std::string text_;
};

/// Writes `bytes` to `path`, replacing the file.
void write_file(const std::string& path, std::string_view bytes);

/// The whole content of `path`; empty when it cannot be read.
std::string read_file(const std::string& path);

/// The sample area shipped in examples/: every kind of report line.
AreaBuilder sample_area();

}  // namespace quorvane::testing
