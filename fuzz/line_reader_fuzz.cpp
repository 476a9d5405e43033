// Fuzzes the line reading rule over a sorted work file held in memory, through buffers of
// every small size so that refills fall everywhere. The lines, each followed by the bytes
// consumed after it, must give back every byte of the file in order: each consumed
// separator is one CR that does not follow an LF of its line, then all the LFs right after
// it; a line holds no CR except directly after an LF; and only the end of the file ends it.
//
// Input: one byte choosing the buffer size (1 to 64 bytes), then the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "property.h"
#include "report/line_reader.h"
#include "support/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  if (size == 0) return 0;
  const std::string_view file = fuzz::bytes(data, size).substr(1);
  testing::MemoryFile memory{std::string(file)};
  LineReader lines(memory, 1 + data[0] % 64);
  std::size_t at = 0;  // how much of the file the lines so far account for
  while (!lines.at_end()) {
    FUZZ_CHECK(!lines.at_end());  // asking again changes nothing
    const std::string line = lines.next();
    FUZZ_CHECK(file.substr(at).starts_with(line));
    for (std::size_t cr = line.find('\r'); cr != std::string::npos; cr = line.find('\r', cr + 1)) {
      FUZZ_CHECK(cr > 0 && line[cr - 1] == '\n');
    }
    at += line.size();
    FUZZ_CHECK(at == file.size() || file[at] == '\r');
    if (at == file.size()) break;
    FUZZ_CHECK(line.empty() || line.back() != '\n');
    ++at;
    while (at < file.size() && file[at] == '\n') ++at;
  }
  FUZZ_CHECK(at == file.size() && lines.at_end());
  return 0;
}
