// bare_loop NAME.DAT: the least a scan of a gateway area must do, as a yardstick for the tool:
// reads the header file, and for each record whose sender field begins with "FIDO GATEWAY"
// reads up to 256 bytes of its text with one pread at the record's text position, from
// NAME.bin. Nothing else: no key, no table, no report. Prints nothing; status 1 when a file
// cannot be read.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kRecord = 181;

std::int32_t field32(const char* record, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(record[offset + i]);
  return static_cast<std::int32_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string header_name = argv[1];
  std::string text_name = header_name.substr(0, header_name.find('.')) + ".bin";
  int header = ::open(header_name.c_str(), O_RDONLY);
  int text = ::open(text_name.c_str(), O_RDONLY);
  if (header < 0 || text < 0) return 1;
  char records[kRecord * 362];  // 65,522 bytes: whole records, read 64 KB at a time
  char piece[256];
  for (;;) {
    std::size_t size = 0;
    for (ssize_t got; size < sizeof records &&
                      (got = ::read(header, records + size, sizeof records - size)) > 0;) {
      size += static_cast<std::size_t>(got);
    }
    for (std::size_t at = 0; at + kRecord <= size; at += kRecord) {
      const char* record = records + at;
      if (std::memcmp(record + 8, "FIDO GATEWAY", 12) != 0) continue;
      std::int32_t position = field32(record, 173), length = field32(record, 177);
      if (position < 1 || length <= 0) continue;
      std::size_t ask = std::min<std::size_t>(sizeof piece, static_cast<std::size_t>(length));
      if (::pread(text, piece, ask, position - 1) < 0) return 1;
    }
    if (size < sizeof records) break;
  }
  return 0;
}
