/*
 * Gives the UTF-8 text of the bytes 128 to 255 of code page 437. Each byte goes to UTF-16 and then
 * to UTF-8, and the 128 results are kept in a table that the returned views point into.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <string>

#include "platform/cp437.h"

namespace quorvane {
namespace {

using UpperTable = std::array<std::string, 128>;
constexpr UINT kCodePage437 = 437;

/// The UTF-8 text of what `byte` shows in code page 437; empty when Windows cannot convert it.
std::string convert_byte(unsigned char byte) {
  char in = static_cast<char>(byte);
  wchar_t wide[2];
  int n = ::MultiByteToWideChar(kCodePage437, 0, &in, 1, wide, 2);
  if (n <= 0) return {};
  // Two UTF-16 units take at most 6 bytes of UTF-8, so 8 are enough.
  char out[8];
  int m = ::WideCharToMultiByte(CP_UTF8, 0, wide, n, out, sizeof out, nullptr, nullptr);
  if (m <= 0) return {};
  return std::string(out, static_cast<std::size_t>(m));
}

UpperTable build_upper_table() {
  UpperTable table;
  for (int byte = 128; byte < 256; ++byte) {
    table[byte - 128] = convert_byte(static_cast<unsigned char>(byte));
  }
  return table;
}

}  // namespace

std::string_view cp437_upper_utf8(unsigned char byte) {
  // Built on the first call, and once even if threads call together; static, so that the views
  // outlive the call.
  static const UpperTable table = build_upper_table();
  if (byte < 128) return {};
  return table[byte - 128];
}

}  // namespace quorvane
