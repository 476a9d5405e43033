#define WIN32_LEAN_AND_MEAN
#include "platform/cp437_conversion.h"

#include <windows.h>

#include <array>
#include <string>

namespace quorvane {
namespace {

constexpr UINT kCodePage437 = 437;

/// The UTF-8 text of what `byte` shows in code page 437; empty when Windows cannot convert it.
std::string convert_byte(unsigned char byte) {
  char in = static_cast<char>(byte);
  wchar_t wide[2];
  int n = ::MultiByteToWideChar(kCodePage437, 0, &in, 1, wide, 2);
  if (n <= 0) return {};
  char out[8];
  int m = ::WideCharToMultiByte(CP_UTF8, 0, wide, n, out, sizeof out, nullptr, nullptr);
  if (m <= 0) return {};
  return std::string(out, static_cast<std::size_t>(m));
}

}  // namespace

Cp437UpperGlyphs convert_cp437_upper() {
  Cp437UpperGlyphs table;
  for (int byte = 128; byte < 256; ++byte) {
    table[byte - 128] = convert_byte(static_cast<unsigned char>(byte));
  }
  return table;
}

}  // namespace quorvane
