// The check value of FidoNet's lists: the CRC-16 with the polynomial x^16 + x^12 + x^5 + 1,
// initial value 0, bits taken most significant first, no final inversion (the XMODEM CRC).
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

/// The CRC of `bytes` continued from the CRC `crc` of the bytes before them (0 at the start).
std::uint16_t crc16_xmodem(std::uint16_t crc, std::string_view bytes);

}  // namespace quorvane
