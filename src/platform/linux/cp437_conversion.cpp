#include "platform/cp437_conversion.h"

#include <iconv.h>

#include <array>
#include <string>

namespace quorvane {
namespace {

/// Converts one byte with `cd`; empty when the converter refuses it.
std::string convert_byte(iconv_t cd, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return {};
  return std::string(out, out_ptr);
}

/// The converter from code page 437 to UTF-8, under either of its usual names.
iconv_t open_converter() {
  for (const char* name : {"CP437", "IBM437"}) {
    iconv_t cd = iconv_open("UTF-8", name);
    if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
  }
  return reinterpret_cast<iconv_t>(-1);
}

}  // namespace

Cp437UpperGlyphs convert_cp437_upper() {
  Cp437UpperGlyphs table;
  iconv_t cd = open_converter();
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;  // no converter: every entry empty
  for (int byte = 128; byte < 256; ++byte) {
    table[byte - 128] = convert_byte(cd, static_cast<unsigned char>(byte));
  }
  iconv_close(cd);
  return table;
}

}  // namespace quorvane
