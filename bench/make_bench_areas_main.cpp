// make_bench_areas DIR: writes the benchmark areas into DIR with the fixture builder:
//   TYPICAL  2,000 posts from 300 systems (network posts and gateway posts with 2 KB texts)
//   NETWORK  32,767 network posts from 4,000 systems
//   GATE16K  32,767 gateway posts from 2,500 systems, texts of 16,384 bytes
//   GATE16S  GATE16K again, its text file written as a board writes it: post by post, in
//            appends of at most 4 KB
//   GATE100  32,767 gateway posts from 2,500 systems, texts of 100 bytes
//   base/AREA001 ... base/AREA200, a whole message base for list runs: 200 areas of 5,000
//            posts each, 4,000 network posts from 600 systems and 1,000 gateway posts
//            with texts of 200 bytes from 150 systems, each area its own mix
//   wide/AREA001 ... wide/AREA200, a message base of many systems: 200 areas of 5,000 posts
//            each from 4,000 systems, 3,500 of random network codes and 500 gateway
//            systems (texts of 200 bytes), each system posting once and 1,000 posts more
//   NODELIST.BIG  a FidoNet nodelist of 100,000 data lines (about 7 MB), its check value
//            right, holding every system of GATE100 among nodes of its own
//   KEYS32K  32,768 gateway posts, each a system of its own with a key of 32,767 bytes (1 GB
//            of keys), their texts overlapping in a text file of 64 KB
// With --nodelist-only, only GATE100 and NODELIST.BIG are written; with --bases-only, only
// base/ and wide/; with --keys-only, only KEYS32K.
// Each area is NAME.DAT and NAME.bin. The posts are spread over the systems by a fixed
// pseudo-random sequence, so every run writes the same bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/area_builder.h"
#include "support/node_lists.h"

namespace {

using quorvane::testing::AreaBuilder;

constexpr int kLargestArea = 32767;  // records: a header file of 5,930,827 bytes

/// A small fixed pseudo-random sequence (xorshift), the same on every platform.
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 16);
  }
  /// 0 to n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t state_;
};

/// `count` distinct network codes, taken from all three numbered networks.
std::vector<std::int16_t> network_codes(int count) {
  std::vector<std::int16_t> codes;
  for (int i = 0; i < count; ++i) {
    int node = 1 + i / 3 * 7;  // 1, 8, 15, ...
    int kind = i % 3;
    int code = kind == 0 ? node % 10000 : kind == 1 ? 10000 + node : -node;
    codes.push_back(static_cast<std::int16_t>(code));
  }
  return codes;
}

/// `count` (at most 3,600) distinct FidoNet addresses such as "1:105/42", 7 to 9 bytes.
std::vector<std::string> fido_addresses(int count) {
  std::vector<std::string> addresses;
  for (int i = 0; i < count; ++i) {
    addresses.push_back(std::to_string(1 + i % 4) + ":" + std::to_string(100 + i / 4) + "/" +
                        std::to_string(1 + i * 37 % 999));
  }
  return addresses;
}

/// A gateway post's text of exactly `length` bytes: the address line, then body lines.
std::string gateway_text(const std::string& address, int serial, std::size_t length) {
  std::string text = "From Sysop " + std::to_string(serial % 97) + " @" + address + " Fido\r";
  const std::string body = "The quick brown fox jumps over the lazy dog; echo mail follows.\r";
  while (text.size() < length) text += body;
  text.resize(length);
  if (length > 0) text.back() = '\r';
  return text;
}

/// Throws when the keys of `addresses` would not fit the 65,536-byte text store beside a
/// header record and one text of `text_length` bytes (each text takes its length plus 8).
void check_store(const std::vector<std::string>& addresses, std::size_t text_length) {
  std::size_t used = (181 + 8) + (text_length + 8);
  for (const std::string& a : addresses) used += a.size() + 8;
  if (used > 65536) throw std::runtime_error("the keys would not fit the text store");
}

AreaBuilder typical_area() {
  Sequence pick(1);
  std::vector<std::int16_t> codes = network_codes(250);
  std::vector<std::string> fido = fido_addresses(50);
  AreaBuilder area;
  for (int post = 0; post < 2000; ++post) {
    // Every system posts at least once; the rest of the posts favour the first systems.
    int system = post < 300 ? post : pick.below(1 + pick.below(300));
    if (system < 250) {
      area.network_post(codes[system]);
    } else {
      area.gateway_post(gateway_text(fido[system - 250], post, 2048));
    }
  }
  return area;
}

AreaBuilder network_area() {
  Sequence pick(2);
  std::vector<std::int16_t> codes = network_codes(4000);
  AreaBuilder area;
  for (int post = 0; post < kLargestArea; ++post) {
    area.network_post(codes[post < 4000 ? post : pick.below(4000)]);
  }
  return area;
}

AreaBuilder gateway_area(std::size_t text_length) {
  constexpr int kSystems = 2500;
  Sequence pick(3);
  std::vector<std::string> fido = fido_addresses(kSystems);
  check_store(fido, text_length);
  AreaBuilder area;
  for (int post = 0; post < kLargestArea; ++post) {
    int system = post < kSystems ? post : pick.below(kSystems);
    area.gateway_post(gateway_text(fido[system], post, text_length));
  }
  return area;
}

/// Area `n` of the message base.
AreaBuilder base_area(int n) {
  Sequence pick(100 + static_cast<std::uint64_t>(n));
  std::vector<std::int16_t> codes = network_codes(600 + n);
  std::vector<std::string> fido = fido_addresses(150 + n);
  AreaBuilder area;
  for (int post = 0; post < 5000; ++post) {
    if (post % 5 == 4) {
      area.gateway_post(gateway_text(fido[n + pick.below(150)], post, 200));
    } else {
      area.network_post(codes[n + pick.below(600)]);
    }
  }
  return area;
}

/// Area `n` of the wide message base: 5,000 posts from 4,000 systems, 3,500 network codes
/// drawn at random from all 65,536 and 500 gateway addresses drawn from 3,600, each area its
/// own draw. Every system posts once, in a shuffled order, and then 1,000 posts go to
/// systems drawn at random (about 125 of them gateway posts).
AreaBuilder wide_area(int n) {
  constexpr int kNetworkSystems = 3500, kGatewaySystems = 500, kPosts = 5000;
  constexpr int kSystems = kNetworkSystems + kGatewaySystems;
  Sequence pick(1000 + static_cast<std::uint64_t>(n));
  std::vector<std::int16_t> codes;
  std::vector<bool> taken(65536);
  while (codes.size() < static_cast<std::size_t>(kNetworkSystems)) {
    std::uint32_t drawn = pick.next() & 0xffff;
    if (taken[drawn]) continue;
    taken[drawn] = true;
    codes.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(drawn)));
  }
  // The first kGatewaySystems of a partly shuffled pool of addresses.
  std::vector<std::string> fido = fido_addresses(3600);
  for (int i = 0; i < kGatewaySystems; ++i) {
    std::swap(fido[static_cast<std::size_t>(i)],
              fido[static_cast<std::size_t>(i + pick.below(3600 - i))]);
  }
  fido.resize(kGatewaySystems);
  check_store(fido, 200);
  std::vector<int> order(kSystems);
  for (int i = 0; i < kSystems; ++i) order[static_cast<std::size_t>(i)] = i;
  for (int i = kSystems - 1; i > 0; --i) {
    std::swap(order[static_cast<std::size_t>(i)],
              order[static_cast<std::size_t>(pick.below(i + 1))]);
  }
  AreaBuilder area;
  for (int post = 0; post < kPosts; ++post) {
    int system = post < kSystems ? order[static_cast<std::size_t>(post)] : pick.below(kSystems);
    if (system < kNetworkSystems) {
      area.network_post(codes[static_cast<std::size_t>(system)]);
    } else {
      area.gateway_post(
          gateway_text(fido[static_cast<std::size_t>(system - kNetworkSystems)], post, 200));
    }
  }
  return area;
}

/// Writes the 200 areas `make` gives into `dir`, as AREA001 to AREA200.
void write_base(const std::string& dir, AreaBuilder (*make)(int)) {
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot make " + dir);
  for (int n = 1; n <= 200; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "AREA%03d", n);
    make(n).write(dir, name);
  }
}

/// The nodelist of 100,000 data lines: zones 1 to 4, each with the nets 100 to 724 under
/// their hosts, each net holding the node of GATE100's systems in it (fido_addresses gives
/// one address to each zone and net) and further nodes of numbers above 999.
std::string big_nodelist() {
  constexpr int kDataLines = 100000, kZones = 4, kNets = 625;
  const std::vector<std::string> fido = fido_addresses(2500);
  std::string body;
  int nodes_left = kDataLines - kZones - kZones * kNets, nets_left = kZones * kNets;
  auto node_line = [&](int zone, int net, int node) {
    std::string n = std::to_string(node), place = std::to_string(net);
    body += "," + n + ",Board_" + std::to_string(zone) + "_" + place + "_" + n + ",Town_" + place +
            ",Sysop_" + n + ",1-555-555-" + n + ",33600,CM,XA\r\n";
  };
  for (int zone = 1; zone <= kZones; ++zone) {
    body += "Zone," + std::to_string(zone) + ",Zone_" + std::to_string(zone) +
            ",Everywhere,Zone_Keeper,1-555-555-0000,9600,CM\r\n";
    for (int net = 100; net < 100 + kNets; ++net) {
      body += "Host," + std::to_string(net) + ",Net_" + std::to_string(net) + ",Town_" +
              std::to_string(net) + ",Host_Keeper,1-555-555-0001,9600,CM\r\n";
      const std::string& address = fido[static_cast<std::size_t>((net - 100) * 4 + zone - 1)];
      node_line(zone, net, std::stoi(address.substr(address.find('/') + 1)));
      int quota = (nodes_left + nets_left - 1) / nets_left;
      for (int extra = 1; extra < quota; ++extra) node_line(zone, net, 1000 + extra);
      nodes_left -= quota;
      --nets_left;
    }
  }
  return quorvane::testing::checked_list(body + "\x1a", 359);
}

/// Writes `bytes` to `path` in appends of at most 4 KB, one system call each, so that the page
/// cache holds the file in small pieces as it holds a file that grew post by post; one write
/// of the whole file lets the system keep it in large pieces, which are cheaper to read.
void write_in_small_pieces(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t piece = std::min<std::size_t>(4096, bytes.size() - at);
    ssize_t put = ::write(fd, bytes.data() + at, piece);
    if (put <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + path);
    }
    at += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) throw std::runtime_error("cannot write " + path);
}

/// KEYS32K: 32,768 gateway posts whose texts, 32,767 bytes each, start one byte apart in one
/// text of letters, digits and ":", so that each first line is a key of its own, a FidoNet
/// address of 32,767 bytes.
AreaBuilder long_keys_area() {
  constexpr int kPosts = 32768, kKeyBytes = 32767;
  const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789:";
  Sequence sequence(32767);
  std::string text(kPosts + kKeyBytes, ' ');
  for (char& c : text) c = kLetters[sequence.below(63)];
  AreaBuilder area;
  area.text_bytes(text);
  for (int i = 0; i < kPosts; ++i) area.gateway_post_at(i + 1, kKeyBytes);
  return area;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc == 3 ? argv[2] : "";
  const bool nodelist_only = only == "--nodelist-only", bases_only = only == "--bases-only";
  if (argc != 2 && !nodelist_only && !bases_only && only != "--keys-only") {
    std::fprintf(stderr,
                 "usage: make_bench_areas DIR [--nodelist-only | --bases-only | --keys-only]\n");
    return 2;
  }
  std::string dir = argv[1];
  try {
    if (bases_only) {
      write_base(dir + "/base", base_area);
      write_base(dir + "/wide", wide_area);
      return 0;
    }
    long_keys_area().write(dir, "KEYS32K");
    if (only == "--keys-only") return 0;
    quorvane::testing::write_file(dir + "/NODELIST.BIG", big_nodelist());
    if (nodelist_only) {
      gateway_area(100).write(dir, "GATE100");
      return 0;
    }
    typical_area().write(dir, "TYPICAL");
    network_area().write(dir, "NETWORK");
    AreaBuilder gate16k = gateway_area(16384);
    gate16k.write(dir, "GATE16K");
    quorvane::testing::write_file(dir + "/GATE16S.DAT", gate16k.header());
    write_in_small_pieces(dir + "/GATE16S.bin", gate16k.text());
    gateway_area(100).write(dir, "GATE100");
    write_base(dir + "/base", base_area);
    write_base(dir + "/wide", wide_area);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_bench_areas: %s\n", e.what());
    return 1;
  }
  return 0;
}
