/*
 * Wraps a dlopen handle in an object that closes it when destroyed, so symbols taken from it must
 * not be used afterwards.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace quorvane {
namespace {

class LoadedLibrary : public SharedLibrary {
 public:
  explicit LoadedLibrary(void* handle) : handle_(handle) {}
  ~LoadedLibrary() override { ::dlclose(handle_); }
  void* symbol(const char* name) const override { return ::dlsym(handle_, name); }

 private:
  void* handle_;
};

}  // namespace

std::unique_ptr<SharedLibrary> load_shared_library(const std::string& file) {
  // RTLD_NOW binds functions here, so an unresolved one yields null now instead of ending the
  // process at its first call.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return std::make_unique<LoadedLibrary>(handle);
}

}  // namespace quorvane
