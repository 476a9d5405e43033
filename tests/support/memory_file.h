// A File held in memory, for unit tests of the readers and writers: it counts its reads so
// that a test can tell how often the file was asked.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace quorvane::testing {

class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string bytes = {}) : bytes_(std::move(bytes)) {}

  std::size_t read(char* buffer, std::size_t n, Site site) override {
    std::size_t got = read_at(position_, buffer, n, site);
    position_ += got;
    return got;
  }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n, Site) override {
    ++reads;
    if (offset >= bytes_.size()) return 0;
    std::size_t got = std::min<std::size_t>(n, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, got);
    return got;
  }
  std::uint64_t size(Site) override { return bytes_.size(); }
  void write(std::string_view bytes, Site) override { bytes_.append(bytes); }
  void truncate(std::uint64_t length, Site) override {
    bytes_.resize(std::min<std::uint64_t>(length, bytes_.size()));
  }
  void close(Site) override {}

  const std::string& bytes() const { return bytes_; }
  int reads = 0;

 private:
  std::string bytes_;
  std::uint64_t position_ = 0;
};

}  // namespace quorvane::testing
