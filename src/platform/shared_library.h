// A library of the system loaded when first needed rather than at the program's start, for
// what few runs use (an archive's unpacking): every run would otherwise pay the loading of it
// and of the libraries it needs.
#pragma once

#include <memory>
#include <string>

namespace quorvane {

class SharedLibrary {
 public:
  virtual ~SharedLibrary() = default;
  /// The address of the function or object `name`; nullptr when the library has none.
  virtual void* symbol(const char* name) const = 0;
};

/// The library the system finds by `file` ("libarchive.so.13"), loaded now; nullptr when it
/// cannot be (no such library on this system).
std::unique_ptr<SharedLibrary> load_shared_library(const std::string& file);

/// Sets `function` to the function `name` of `library`; where the library has none, gives the
/// library up (nullptr), so that a library that lacks one of its functions counts as missing.
/// Nothing when `library` is already given up.
template <typename Function>
void find_function(std::unique_ptr<SharedLibrary>& library, Function& function, const char* name) {
  if (!library) return;
  function = reinterpret_cast<Function>(library->symbol(name));
  if (function == nullptr) library.reset();
}

}  // namespace quorvane
