#include "driver/node_lists.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "nodelist/bbs_list_reader.h"
#include "nodelist/list_check.h"
#include "nodelist/nodelist_pieces.h"
#include "nodelist/nodelist_reader.h"
#include "nodelist/pointlist_reader.h"

namespace quorvane {
namespace {

std::unique_ptr<ListReader> reader_of(const NodeListFile& file, Directory& directory) {
  switch (file.kind) {
    case ListKind::kNodelist:
      return std::make_unique<NodelistReader>(directory);
    case ListKind::kPointlist:
      return std::make_unique<PointlistReader>(directory);
    case ListKind::kBbsList:
      break;
  }
  return std::make_unique<BbsListReader>(directory, file.network);
}

// Feeds the whole of `file` to `reader`, a piece at a time.
void feed_file(File& file, ListReader& reader) {
  std::string buffer(std::size_t{1} << 16, '\0');
  while (std::size_t got = file.read(buffer.data(), buffer.size(), Location::kReadNodeList)) {
    reader.feed(std::string_view(buffer).substr(0, got));
  }
}

ListedSystem row_of(std::string_view key) {
  return listed_system({.key = std::string(key)});
}

// Reads `file` in order up to byte `begin`, passing over the bytes before it: positional
// reads of a file would map it, and the mapped pages of every piece would count to the
// run's memory.
void pass_over(File& file, std::uint64_t begin) {
  std::string buffer(std::size_t{1} << 16, '\0');
  for (std::uint64_t at = 0; at < begin;) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), begin - at));
    std::size_t got = file.read(buffer.data(), want, Location::kReadNodeList);
    if (got == 0) return;
    at += got;
  }
}

// Feeds `reader` the bytes of `file` from where it stands up to `length` more (or the
// file's end).
void feed_part(File& file, ListReader& reader, std::optional<std::uint64_t> length) {
  std::string buffer(std::size_t{1} << 16, '\0');
  for (std::uint64_t at = 0;;) {
    std::size_t want = buffer.size();
    if (length) want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *length - at));
    if (want == 0) return;
    std::size_t got = file.read(buffer.data(), want, Location::kReadNodeList);
    if (got == 0) return;
    reader.feed(std::string_view(buffer).substr(0, got));
    at += got;
  }
}

}  // namespace

// The first pass over one list, made while the areas are scanned, on helper threads with
// files of their own: the check value (a third of the cost of reading a large nodelist) and,
// for a nodelist, the pieces it is cut into to be read at once, each on a thread of its own.
// The readers of the pieces after the first start with the pass and pass over the bytes
// before their pieces as soon as the cut is known, then wait for the systems wanted.
// Without threads the passes are made when the list is read.
struct NodeLists::BesideCheck {
  struct Pass {
    std::unique_ptr<File> file;
    std::exception_ptr failed;
    std::thread thread;
    bool done = false;
  };
  // The reader of one piece; the first piece's reads the list's own file.
  struct Part {
    std::unique_ptr<File> file;
    HeldEntries held;
    ListSummary summary;
    std::exception_ptr failed;
    std::thread thread;
  };
  enum class Go { kWait, kRead, kGiveUp };

  Pass check_pass, pieces_pass;
  RunningCheck check;
  std::unique_ptr<NodelistPieces> pieces;  // a nodelist's
  std::vector<Part> parts;                 // with pieces: one for each piece it may be cut into
  std::mutex mutex;
  std::condition_variable changed;
  bool cut_known = false;  // pieces_pass is made
  Go go = Go::kWait;       // kRead once the systems wanted are known

  static void run(Pass& pass, const std::function<void(std::string_view)>& feed) {
    try {
      std::string buffer(std::size_t{1} << 16, '\0');
      while (std::size_t got =
                 pass.file->read(buffer.data(), buffer.size(), Location::kReadNodeList)) {
        feed(std::string_view(buffer).substr(0, got));
      }
    } catch (...) {
      pass.failed = std::current_exception();
    }
  }
  void run_check() {
    run(check_pass, [this](std::string_view bytes) { check.feed(bytes); });
  }
  void run_pieces() {
    run(pieces_pass, [this](std::string_view bytes) { pieces->feed(bytes); });
    if (!pieces_pass.failed) pieces->finish();
    tell([this] { cut_known = true; });
  }
  template <typename Change>
  void tell(Change change) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      change();
    }
    changed.notify_all();
  }
  // Waits until `ready` holds or the reading is given up; true for the former.
  template <typename Ready>
  bool await(Ready ready) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return go == Go::kGiveUp || ready(); });
    return go != Go::kGiveUp;
  }
  /// Reads piece `j` (after the first) of the cut: passes over the bytes before it, waits for
  /// the systems wanted, reads it with `directory`.
  void run_part(std::size_t j, Directory& directory) {
    try {
      if (!await([this] { return cut_known; })) return;
      if (pieces_pass.failed || j >= pieces->pieces().size()) return;
      pass_over(*parts[j].file, pieces->pieces()[j].offset);
      if (!await([this] { return go == Go::kRead; })) return;
      read_part(j, *parts[j].file, directory);
    } catch (...) {
      parts[j].failed = std::current_exception();
    }
  }
  /// Reads piece `j` from `file`, which stands at its start. The check value, worked out
  /// beside, is wanted by the first piece alone, read on the caller's thread: the others
  /// need not wait for it.
  void read_part(std::size_t j, File& file, Directory& directory) {
    const std::vector<NodelistPiece>& cut = pieces->pieces();
    NodelistReader reader(directory, cut[j].walk, &parts[j].held);
    reader.start_at(cut[j].first_line);
    reader.check_apart();
    std::optional<std::uint64_t> length;
    if (j + 1 < cut.size()) length = cut[j + 1].offset - cut[j].offset;
    feed_part(file, reader, length);
    parts[j].summary = reader.finish(j == 0 ? value() : 0);
  }
  void start(Threads& threads, Directory& directory) {
    check_pass.thread = threads.start_thread([this] { run_check(); });
    if (!pieces) return;
    pieces_pass.thread = threads.start_thread([this] { run_pieces(); });
    if (!pieces_pass.thread.joinable()) return;
    for (std::size_t j = 1; j < parts.size(); ++j) {
      parts[j].thread = threads.start_thread([this, j, &directory] { run_part(j, directory); });
    }
  }
  void join() {
    for (Pass* pass : {&check_pass, &pieces_pass}) {
      if (pass->thread.joinable()) pass->thread.join();
    }
    tell([this] {
      if (go == Go::kWait) go = Go::kGiveUp;
    });
    for (Part& part : parts) {
      if (part.thread.joinable()) part.thread.join();
    }
  }
  /// Waits for `pass` (made by `make` here when no thread made it); throws the failure of its
  /// reading.
  void wait(Pass& pass, void (BesideCheck::*make)()) {
    if (pass.thread.joinable()) {
      pass.thread.join();
    } else if (!pass.done) {
      (this->*make)();
    }
    pass.done = true;
    if (pass.failed) std::rethrow_exception(pass.failed);
  }
  /// The pieces a nodelist is cut into, once its first pass is made.
  const std::vector<NodelistPiece>& cut() {
    wait(pieces_pass, &BesideCheck::run_pieces);
    return pieces->pieces();
  }
  std::uint16_t value() {
    wait(check_pass, &BesideCheck::run_check);
    return check.value();
  }
  void close() {
    for (Pass* pass : {&check_pass, &pieces_pass}) {
      if (pass->file) pass->file->close(Location::kReadNodeList);
    }
  }
};

namespace {

// A nodelist of at least this many bytes is read in pieces at once, as many as there are
// processors, up to kMostPieces.
constexpr std::uint64_t kPiecesFrom = std::uint64_t{1} << 20;
constexpr unsigned kMostPieces = 8;

}  // namespace

NodeLists::NodeLists(Platform& platform, const std::vector<NodeListFile>& files)
    : threads_(platform) {
  for (const NodeListFile& file : files) {
    std::unique_ptr<BesideCheck> check;
    try {
      open_.push_back(platform.open_read(file.file, Location::kOpenNodeList));
      // A list of no length (as a device or a pipe would show, were they opened) is read
      // once, its check value worked out as it is read: a second reader would share its bytes.
      std::uint64_t size = open_.back()->size(Location::kOpenNodeList);
      if (file.kind != ListKind::kBbsList && size > 0) {
        check = std::make_unique<BesideCheck>();
        check->check_pass.file = platform.open_read(file.file, Location::kOpenNodeList);
      }
      if (check && file.kind == ListKind::kNodelist && size >= kPiecesFrom &&
          threads_.spare_processors() > 0) {
        check->pieces_pass.file = platform.open_read(file.file, Location::kOpenNodeList);
        unsigned count = std::min(kMostPieces, threads_.spare_processors() + 1);
        check->pieces = std::make_unique<NodelistPieces>(size, count);
        check->parts.resize(count);
        for (std::size_t j = 1; j < count; ++j) {
          check->parts[j].file = platform.open_read(file.file, Location::kOpenNodeList);
        }
      }
    } catch (Failure& failure) {
      join_checks();  // the destructor does not run for a constructor that throws
      failure.file = file.file;
      throw;
    }
    if (check) check->start(threads_, directory_);
    checks_.push_back(std::move(check));
    read_.push_back({.file = file, .summary = {}});
  }
}

NodeLists::~NodeLists() {
  join_checks();
}

void NodeLists::join_checks() {
  for (std::unique_ptr<BesideCheck>& check : checks_) {
    if (check) check->join();
  }
}

void NodeLists::want(std::string_view key) {
  ListedSystem row = row_of(key);
  if (row.network == Network::kFido) {
    directory_.want_fido_key(key);
  } else {
    directory_.want_node(row.network, row.node_number);
  }
}

void NodeLists::read() {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    try {
      bool in_pieces = checks_[i] && checks_[i]->pieces && checks_[i]->cut().size() > 1;
      read_[i].summary = in_pieces ? read_in_pieces(i) : read_whole(i);
      if (checks_[i]) checks_[i]->close();
    } catch (Failure& failure) {
      failure.file = read_[i].file.file;
      throw;
    }
    open_[i].reset();
  }
}

ListSummary NodeLists::read_whole(std::size_t i) {
  std::unique_ptr<ListReader> reader = reader_of(read_[i].file, directory_);
  if (checks_[i]) reader->check_apart();
  feed_file(*open_[i], *reader);
  open_[i]->close(Location::kReadNodeList);
  return reader->finish(checks_[i] ? checks_[i]->value() : 0);
}

ListSummary NodeLists::read_in_pieces(std::size_t i) {
  BesideCheck& check = *checks_[i];
  const std::size_t count = check.cut().size();
  check.tell([&check] { check.go = BesideCheck::Go::kRead; });
  for (std::size_t j = 1; j < count; ++j) {
    if (check.parts[j].thread.joinable()) continue;
    check.parts[j].thread =
        threads_.start_thread([&check, j, this] { check.run_part(j, directory_); });
  }
  try {
    check.read_part(0, *open_[i], directory_);
  } catch (...) {
    check.parts[0].failed = std::current_exception();
  }
  std::vector<ListSummary> summaries;
  std::vector<HeldEntries> held;
  for (std::size_t j = 0; j < count; ++j) {
    BesideCheck::Part& part = check.parts[j];
    if (part.thread.joinable()) {
      part.thread.join();
    } else if (j > 0) {
      check.run_part(j, directory_);
    }
    if (part.failed) std::rethrow_exception(part.failed);
    (j == 0 ? *open_[i] : *part.file).close(Location::kReadNodeList);
    summaries.push_back(part.summary);
    held.push_back(std::move(part.held));
  }
  return hand_over_pieces(directory_, summaries, held);
}

std::vector<std::string> NodeLists::warnings() const {
  std::vector<std::string> lines;
  for (const ReadNodeList& list : read_) {
    const ListSummary& s = list.summary;
    if (s.check == CheckValue::kWrong) {
      lines.push_back(list.file.file +
                      ": the check value does not match the list (used all the same)");
    } else if (s.check == CheckValue::kNone && s.kind == ListKind::kNodelist) {
      lines.push_back(list.file.file + ": no check value on the first line (used all the same)");
    }
    if (s.skipped_lines != 0) {
      lines.push_back(list.file.file + ": " + std::to_string(s.skipped_lines) +
                      (s.skipped_lines == 1 ? " line" : " lines") +
                      " skipped that did not parse, the first at line " +
                      std::to_string(s.first_skipped_line));
    }
  }
  return lines;
}

Lookup NodeLists::look_up(std::string_view key) const {
  return look_up(row_of(key));
}

Lookup NodeLists::look_up(const ListedSystem& row) const {
  if (row.network == Network::kFido) return directory_.look_up_fido_key(row.node);
  return directory_.look_up_node(row.network, row.node_number);
}

std::optional<SystemIdentity> NodeLists::identity(const ListedSystem& row) const {
  Lookup lookup = look_up(row);
  if (lookup.status.empty()) return std::nullopt;
  SystemIdentity identity;
  identity.status = lookup.status;
  if (lookup.entry != nullptr) {
    identity.name = lookup.entry->name;
    identity.location = lookup.entry->location;
    identity.sysop = lookup.entry->sysop;
  }
  return identity;
}

std::string NodeLists::suffix(std::string_view key) const {
  Lookup lookup = look_up(key);
  if (lookup.entry == nullptr) return {};
  std::string shown = name_and_location(*lookup.entry);
  return shown.empty() ? shown : "  " + shown;
}

}  // namespace quorvane
