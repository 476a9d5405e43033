#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quorvane {
namespace {

int one() {
  return 1;
}

// A library that has the function "one" and nothing else.
class OneFunctionLibrary : public SharedLibrary {
 public:
  void* symbol(const char* name) const override {
    return std::strcmp(name, "one") == 0 ? reinterpret_cast<void*>(&one) : nullptr;
  }
};

TEST(FindFunction, ALibraryThatLacksOneOfItsFunctionsCountsAsMissing) {
  std::unique_ptr<SharedLibrary> library = std::make_unique<OneFunctionLibrary>();
  int (*first)() = nullptr;
  int (*missing)() = nullptr;
  int (*after)() = nullptr;
  find_function(library, first, "one");
  ASSERT_NE(library, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first(), 1);
  find_function(library, missing, "two");
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(missing, nullptr);
  find_function(library, after, "one");  // given up: nothing more is looked up
  EXPECT_EQ(after, nullptr);
}

}  // namespace
}  // namespace quorvane
