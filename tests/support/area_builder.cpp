/*
 * Message areas grow in memory as two strings and reach the disk in write. A post adds a header
 * record, and one with text also adds its bytes to the text string, whose current size gives the
 * next post's position. Methods return the builder for chaining, and records stand in call order.
 */
#include "support/area_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quorvane::testing {
namespace {

// Stores the low `width` bytes of the value, lowest first, whatever the machine's byte order: 1500
// (0x05DC) in two bytes gives DC 05.
void put_le(std::string& record, std::size_t offset, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) record[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string header_record(std::string_view sender, std::int16_t network_code,
                          std::int32_t text_position, std::int32_t text_length) {
  std::string record(kRecordBytes, '\0');
  // Fields the tool does not read carry filler, so that a reader that strays shows it.
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>('a' + i % 26);
  // The whole field is cleared first, so that a short sender is followed by NULs and not by
  // filler. Both replacements put in as many bytes as they take out, which keeps the later offsets
  // and the record length fixed.
  record.replace(8, 16, std::string(16, '\0'));
  record.replace(8, std::min<std::size_t>(sender.size(), 16), sender.substr(0, 16));
  // The 16-bit cast keeps the bit pattern of a negative code: -2071 becomes 63465 and is stored as
  // E9 F7.
  put_le(record, 40, static_cast<std::uint16_t>(network_code), 2);
  put_le(record, 173, static_cast<std::uint32_t>(text_position), 4);
  put_le(record, 177, static_cast<std::uint32_t>(text_length), 4);
  return record;
}

AreaBuilder& AreaBuilder::network_post(std::int16_t code, std::string_view sender) {
  header_ += header_record(sender, code, static_cast<std::int32_t>(text_.size()) + 1, 0);
  return *this;
}

AreaBuilder& AreaBuilder::gateway_post(std::string_view text, std::string_view sender) {
  // The record must be made before the text is appended, while the size still covers only the
  // earlier text: after 10 bytes, this post starts at 11.
  header_ += header_record(sender, 0, static_cast<std::int32_t>(text_.size()) + 1,
                           static_cast<std::int32_t>(text.size()));
  text_ += text;
  return *this;
}

AreaBuilder& AreaBuilder::gateway_post_at(std::int32_t position, std::int32_t length,
                                          std::string_view sender) {
  header_ += header_record(sender, 0, position, length);
  return *this;
}

AreaBuilder& AreaBuilder::raw_record(std::string_view bytes) {
  header_ += bytes;
  return *this;
}

AreaBuilder& AreaBuilder::text_bytes(std::string_view bytes) {
  text_ += bytes;
  return *this;
}

void AreaBuilder::write(const std::string& dir, const std::string& name) const {
  write_file(dir + "/" + name + ".DAT", header_);
  write_file(dir + "/" + name + ".bin", text_);
}

void write_file(const std::string& path, std::string_view bytes) {
  // A new file is readable by all whatever the umask, for the runs as the user nobody.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0 && ::fchmod(fd, 0644) != 0) throw std::runtime_error("cannot chmod " + path);
  // An existing file is emptied and keeps its mode; only a file created above gets the chmod.
  if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot write " + path);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  bool closed = ::close(fd) == 0;
  if (!bytes.empty() || !closed) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

AreaBuilder sample_area() {
  AreaBuilder area;
  const std::string hello = "\rHello from the other side of the gateway.\r";
  for (int i = 0; i < 17; ++i) area.network_post(1500);  // VirtualNET 1500
  for (int i = 0; i < 4; ++i) area.network_post(12000);  // WWIVnet 2000
  for (int i = 0; i < 9; ++i) area.network_post(-2071);  // WWIVlink 2071
  area.network_post(7).network_post(10000).network_post(-1);
  for (int i = 0; i < 3; ++i) area.gateway_post("From Ada Quill @1:105/42 Fido" + hello);
  for (int i = 0; i < 2; ++i) area.gateway_post("Kit Maro @2:250/1200.15 FidoNet" + hello);
  area.gateway_post("Bo Tran@3:633/410" + hello, "Fido Gateway");
  area.gateway_post("Posted without an address" + hello);  // VirtualNET node 0
  // Two codes come back after other posts, which brings 1500 to 18 records and 12000 to 5.
  area.network_post(1500).network_post(12000);
  return area;
}

}  // namespace quorvane::testing
