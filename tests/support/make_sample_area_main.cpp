// make_sample_area DIR NAME: writes the sample area DIR/NAME.DAT and DIR/NAME.bin.
#include <cstdio>
#include <exception>

#include "support/area_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_sample_area DIR NAME\n");
    return 2;
  }
  try {
    quorvane::testing::sample_area().write(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_area: %s\n", e.what());
    return 1;
  }
  return 0;
}
