// Property checks for the fuzzers: a property that does not hold is reported with its place
// and ends the process, which libFuzzer records as a crash together with the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::quorvane::fuzz::broken(#condition, __FILE__, __LINE__))

namespace quorvane::fuzz {

[[noreturn]] inline void broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
  std::abort();
}

/// The fuzzer's input as bytes of text.
inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace quorvane::fuzz
