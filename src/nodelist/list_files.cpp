#include "nodelist/list_files.h"

#include <algorithm>
#include <utility>

#include "core/failure.h"
#include "nodelist/bbs_list_reader.h"
#include "nodelist/nodelist_reader.h"
#include "nodelist/pointlist_reader.h"
#include "parallel/parallel_for.h"

namespace quorvane {
namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 16;

std::unique_ptr<ListReader> reader_of(const ListToRead& list, Directory& directory) {
  switch (list.kind) {
    case ListKind::kNodelist:
      return std::make_unique<NodelistReader>(directory);
    case ListKind::kPointlist:
      return std::make_unique<PointlistReader>(directory);
    case ListKind::kBbsList:
      break;
  }
  return std::make_unique<BbsListReader>(directory, list.network);
}

}  // namespace

std::uint64_t read_list_bytes(File& file, std::optional<std::uint64_t> length,
                              const std::function<void(std::string_view)>& feed) {
  std::string buffer(kReadBytes, '\0');
  std::uint64_t at = 0;
  for (;;) {
    std::size_t want = buffer.size();
    if (length) want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *length - at));
    if (want == 0) return at;
    std::size_t got = file.read(buffer.data(), want, Location::kReadNodeList);
    if (got == 0) return at;
    if (feed) feed(std::string_view(buffer).substr(0, got));
    at += got;
  }
}

unsigned most_open_files(ListKind kind, const PieceRule& rule) {
  if (kind == ListKind::kBbsList) return 1;
  if (kind == ListKind::kPointlist) return 2;
  return 2 + std::max(rule.most, 1u);  // the list, its check pass, its pieces' files
}

ListFiles::ListFiles(Threads& threads, ListToRead list, const OpenListFile& open, PieceRule rule)
    : threads_(threads), list_(std::move(list)) {
  try {
    file_ = open();
    // A list of no length (as a device or a pipe would show, were they opened) is read once,
    // its check value worked out as it is read: a second reader would share its bytes.
    const std::uint64_t size = file_->size(Location::kOpenNodeList);
    if (list_.kind != ListKind::kBbsList && size > 0) check_file_ = open();
    if (check_file_ && list_.kind == ListKind::kNodelist && size >= rule.from_bytes &&
        threads_.spare_processors() > 0) {
      const unsigned count = std::min(rule.most, threads_.spare_processors() + 1);
      pieces_file_ = open();
      pieces_ = std::make_unique<NodelistPieces>(size, count);
      parts_.resize(count);
      for (std::size_t j = 1; j < count; ++j) parts_[j] = open();
    }
  } catch (Failure& failure) {
    failure.file = list_.file;
    throw;
  }
  if (!check_file_) return;
  check_pass_ = std::make_unique<BesideTask>(threads_, [this] {
    read_list_bytes(*check_file_, std::nullopt, [this](std::string_view b) { check_.feed(b); });
  });
  if (pieces_) pieces_pass_ = std::make_unique<BesideTask>(threads_, [this] { pass_for_pieces(); });
}

ListFiles::~ListFiles() = default;

// Beside the scan, at once: the first pass of a nodelist read in pieces, and the passing over
// of the bytes before the earliest start of each piece after the first.
void ListFiles::pass_for_pieces() {
  const auto pass = [this](std::size_t j) {
    if (j == 0) {
      read_list_bytes(*pieces_file_, std::nullopt,
                      [this](std::string_view b) { pieces_->feed(b); });
      pieces_->finish();
    } else {
      read_list_bytes(*parts_[j], pieces_->earliest(j), {});
    }
  };
  const auto jobs = static_cast<unsigned>(parts_.size());
  parallel_for(threads_, parts_.size(), jobs, pass).rethrow_first();
}

std::uint16_t ListFiles::check_value() {
  check_pass_->wait();
  return check_.value();
}

ListSummary ListFiles::read(Directory& directory) {
  try {
    bool in_pieces = false;
    if (pieces_pass_) {
      pieces_pass_->wait();
      in_pieces = pieces_->pieces().size() > 1;
    }
    ListSummary summary = in_pieces ? read_in_pieces(directory) : read_whole(directory);
    close_all();
    return summary;
  } catch (Failure& failure) {
    failure.file = list_.file;
    throw;
  }
}

ListSummary ListFiles::read_whole(Directory& directory) {
  std::unique_ptr<ListReader> reader = reader_of(list_, directory);
  if (check_pass_) reader->check_apart();
  read_list_bytes(*file_, std::nullopt, [&reader](std::string_view b) { reader->feed(b); });
  return reader->finish(check_pass_ ? check_value() : 0);
}

// Each piece is read by a reader of its own from a file that stands at its start, keeping its
// entries apart; the check value, worked out beside, is wanted only at the first piece's end.
// A piece's reader and entries live on the thread that reads it, not beside the others' in
// memory, where the readers' counts, moved at every line, would share cache lines.
ListSummary ListFiles::read_in_pieces(Directory& directory) {
  const std::vector<NodelistPiece>& cut = pieces_->pieces();
  const std::size_t count = cut.size();
  std::vector<ListSummary> summaries(count);
  std::vector<HeldEntries> held(count);
  parallel_for(threads_, count, static_cast<unsigned>(count), [&](std::size_t j) {
    File& file = j == 0 ? *file_ : *parts_[j];
    if (j > 0) read_list_bytes(file, cut[j].offset - pieces_->earliest(j), {});
    std::optional<std::uint64_t> length;
    if (j + 1 < count) length = cut[j + 1].offset - cut[j].offset;
    HeldEntries entries;
    NodelistReader reader(directory, cut[j].walk, &entries);
    reader.start_at(cut[j].first_line);
    reader.check_apart();
    read_list_bytes(file, length, [&reader](std::string_view b) { reader.feed(b); });
    summaries[j] = reader.finish(j == 0 ? check_value() : 0);
    held[j] = std::move(entries);
  }).rethrow_first();
  return hand_over_pieces(directory, summaries, held);
}

void ListFiles::close_all() {
  for (std::unique_ptr<File>* file : {&file_, &check_file_, &pieces_file_}) {
    if (*file) (*file)->close(Location::kReadNodeList);
  }
  for (std::unique_ptr<File>& part : parts_) {
    if (part) part->close(Location::kReadNodeList);
  }
}

}  // namespace quorvane
