// The Failure that a call throws, for the tests of the failure path.
#pragma once

#include <optional>

#include "core/failure.h"

namespace quorvane::testing {

/// The Failure that `call()` throws; nothing when it returns.
template <typename Call>
std::optional<Failure> failure_of(Call&& call) {
  try {
    call();
  } catch (const Failure& f) {
    return f;
  }
  return std::nullopt;
}

/// The code of the Failure that `call()` throws; 0 when it returns.
template <typename Call>
int failure_code(Call&& call) {
  std::optional<Failure> failure = failure_of(call);
  return failure ? failure->code : 0;
}

}  // namespace quorvane::testing
