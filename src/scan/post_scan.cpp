#include "scan/post_scan.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/failure.h"
#include "scan/buffered_reader.h"
#include "scan/first_line_reader.h"
#include "scan/header_record.h"
#include "scan/origin.h"
#include "scan/text_read_ahead.h"

namespace quorvane {
namespace {

// The bytes that the text read of a gateway record asks for; nothing when the record's
// length lies outside 16 bits, which the count fails on.
std::optional<std::size_t> asked_of(std::string_view record) {
  std::int32_t length = HeaderRecord(record).text_length();
  if (length < INT16_MIN || length > INT16_MAX) return std::nullopt;
  return asked_length(static_cast<std::int16_t>(length));
}

// With fewer posts than this left, starting the helpers that read texts ahead costs more
// than they save (bench/README.md, "Text helpers").
constexpr std::uint64_t kPostsWorthReadingAhead = 1024;

// The texts of the gateway posts: their first lines, read ahead on helper threads where each
// text takes a read of its own and the text file reads concurrently, and the text file's
// length, asked the first time a text needs it.
class GatewayTexts {
 public:
  GatewayTexts(File& file, const ScanHelpers& helpers)
      : file_(file), lines_(file), helpers_(helpers) {}

  /// Of the `length` bytes at byte `offset`, the text of post number `post`, the first line.
  std::string_view first_line(std::uint64_t post, std::uint64_t offset, std::size_t length) {
    if (ahead_) {
      std::ptrdiff_t got = ahead_->take(post, piece_);
      if (got >= 0)
        return lines_.first_line(offset, length, {piece_, static_cast<std::size_t>(got)});
    }
    return lines_.first_line(offset, length);
  }

  /// Whether a text of `length` bytes shares its reads with its neighbours.
  bool shares_reads(std::size_t length) const { return lines_.shares_windows(length); }

  /// At post number `post` of `count`, a gateway post: starts the helpers that read texts
  /// ahead when its text takes a read of its own, the text file has come to read
  /// concurrently and enough posts are left; once they run, asks for the texts of the posts
  /// whose records are `at_hand` (those after this one), as far as there is room.
  void read_texts_ahead(std::uint64_t post, std::uint64_t count, std::string_view record,
                        std::string_view at_hand) {
    if (!decided_) start_helpers(count - post, record);
    if (!ahead_) return;
    for (std::uint64_t next = std::max(considered_, post) + 1;
         (next - post) * kRecordSize <= at_hand.size(); ++next) {
      std::string_view later = at_hand.substr((next - post - 1) * kRecordSize, kRecordSize);
      std::optional<std::uint64_t> offset = own_read_offset(later);
      if (offset && !ahead_->ask(next, *offset, lines_.piece_size())) return;
      considered_ = next;
    }
  }

  /// How many of the `length` bytes at byte `offset` the text file holds.
  std::size_t held(std::uint64_t offset, std::size_t length) {
    if (!file_length_) file_length_ = file_.size(Location::kTextLength);
    if (offset >= *file_length_) return 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(length, *file_length_ - offset));
  }

 private:
  // At the first gateway post whose text takes a read of its own, `left` posts after it,
  // whose record is `record`: the one decision whether helpers read the texts ahead.
  void start_helpers(std::uint64_t left, std::string_view record) {
    if (!own_read_offset(record)) return;
    decided_ = true;
    if (!file_.reads_concurrently() || left < kPostsWorthReadingAhead) return;
    if (helpers_.threads == nullptr) return;
    unsigned readers = helpers_.threads->spare_processors();
    if (readers < 2) return;  // one beside the scan: slower than none
    ahead_.emplace(file_, std::min(readers, TextReadAhead::kMostHelpers), *helpers_.threads);
    if (!ahead_->started()) ahead_.reset();
  }

  // Where the text of `record` starts when it is a gateway post whose text takes a read of
  // its own; nothing for any other record, and for one whose fields the count fails on.
  std::optional<std::uint64_t> own_read_offset(std::string_view record) const {
    if (record.size() < kRecordSize || !is_gateway_post(record)) return std::nullopt;
    std::optional<std::size_t> asked = asked_of(record);
    if (!asked || *asked == 0 || shares_reads(*asked)) return std::nullopt;
    std::int32_t position = HeaderRecord(record).text_position();
    if (position < 1) return std::nullopt;
    return static_cast<std::uint64_t>(position) - 1;
  }

  File& file_;
  FirstLineReader lines_;
  std::optional<std::uint64_t> file_length_;
  const ScanHelpers& helpers_;
  std::optional<TextReadAhead> ahead_;
  bool decided_ = false;          // whether helpers read ahead: decided once
  std::uint64_t considered_ = 0;  // the last post whose record was looked at for a piece
  char piece_[TextReadAhead::kPieceSize];
};

// The key of a gateway post: its text's first line, read from where the record points. The
// store takes room for the whole length asked before the read and keeps, after it, only the
// bytes the text holds.
std::string_view gateway_post_key(std::uint64_t post, std::string_view record, GatewayTexts& texts,
                                  TextStore& store) {
  // The position is checked before the length is read.
  const std::int32_t position = HeaderRecord(record).text_position();
  if (position == INT32_MIN) fail(code::kOverflow, Location::kPositionRange);
  const std::optional<std::size_t> asked_or_none = asked_of(record);
  if (!asked_or_none) fail(code::kOverflow, Location::kLengthRange);
  const std::size_t asked = *asked_or_none;
  store.hold_text(asked, Location::kHoldText);
  // A text that starts before the file does is empty; one past its end reads nothing.
  if (position < 1 || asked == 0) {
    store.keep_text(0);
    return gateway_line_key({});
  }
  std::uint64_t offset = static_cast<std::uint64_t>(position) - 1;
  std::string_view key = gateway_line_key(texts.first_line(post, offset, asked));
  store.keep_text(texts.held(offset, asked));
  return key;
}

// The table entry of each network code met so far, so that a code's later posts need neither
// its number text nor a look-up in the table: the same entry, counted the same way.
class NetworkEntries {
 public:
  void count(std::string_view record, Tally& tally) {
    if (slots_.empty()) slots_.resize(65536);
    std::uint32_t& slot = slots_[code(record)];
    if (slot != 0) {
      tally.count_entry(slot - 1u);
    } else {
      slot = static_cast<std::uint32_t>(tally.count(network_key(record)) + 1);
    }
  }

  /// Starts fetching the entry of the code of `later`, a record a few posts ahead, so that
  /// its count, a little later, finds it in the cache (the entries take 128 KB, through
  /// which the header file's bytes stream between two posts of one system).
  void prefetch(std::string_view later) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[code(later)]);
  }

 private:
  static std::uint16_t code(std::string_view record) {
    return static_cast<std::uint16_t>(HeaderRecord(record).network_code());
  }
  std::vector<std::uint32_t> slots_;  // entry + 1, or 0; made with the first network post
};

// How often a scan that may be stopped asks whether it is: a few milliseconds of records.
constexpr std::uint64_t kRecordsBetweenStopChecks = 65536;

// How many records ahead of a network post the entry of a later one is fetched.
constexpr std::size_t kPrefetchAhead = 4;

}  // namespace

std::uint64_t record_count(std::uint64_t length, Limits limits) {
  std::uint64_t count = (length + kRecordSize / 2) / kRecordSize;
  if (limits == Limits::kClassic && count > INT16_MAX)
    fail(code::kOverflow, Location::kRecordCount);
  return count;
}

void scan_posts(File& header, File& text, TextStore& store, Tallies tallies, Limits limits,
                const ScanHelpers& helpers) {
  std::uint64_t count = record_count(header.size(Location::kHeaderLength), limits);
  BufferedReader records(header, Location::kReadRecord);
  GatewayTexts texts(text, helpers);
  NetworkEntries networks;
  for (std::uint64_t r = 1; r <= count; ++r) {
    if (r % kRecordsBetweenStopChecks == 0 && helpers.stop_requested && helpers.stop_requested())
      throw Stopped{};
    store.hold_record(kRecordSize, Location::kHoldRecord);
    std::string_view record = records.next(kRecordSize);
    if (is_gateway_post(record)) {
      texts.read_texts_ahead(r, count, record, records.at_hand());
      tallies.gateway.count(gateway_post_key(r, record, texts, store));
    } else {
      std::string_view at_hand = records.at_hand();
      if (at_hand.size() >= kPrefetchAhead * kRecordSize) {
        networks.prefetch(at_hand.substr((kPrefetchAhead - 1) * kRecordSize, kRecordSize));
      }
      networks.count(record, tallies.network);
    }
  }
}

}  // namespace quorvane
