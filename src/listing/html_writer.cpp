// The HTML format's writer: one page a board can publish, self-contained (its styles in one
// <style>, no script, nothing loaded from elsewhere). Each area's section is its part, made
// on its thread and written as soon as it is done; the index of the areas, which needs every
// area's counts, and the systems across areas are written at the end from what was kept of
// each area (its counts, and one row per system merged into the rows of all areas). The
// style shows the index first.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "listing/across_table.h"
#include "listing/glyph_text.h"
#include "listing/html_text.h"
#include "listing/list_history.h"
#include "listing/list_writer.h"
#include "listing/system_address.h"
#include "text/utc_time.h"

namespace quorvane {
namespace {

using namespace std::string_view_literals;

// The tables' rows carry no classes: a table's class says what its columns are, and the
// style sets each column by its place. i: the index (its numbers); s: an area's systems (rank,
// node, then posts, share and bar last), h: the same with the history's column after them;
// x: the systems across areas (rank, address, then areas and posts last); g: the systems no
// longer posting (node, posts then). Heads and totals rows keep their classes. A bar is the
// <i> of its cell. The rows leave out the end tags HTML5 infers and quote no value of safe
// characters (bench/README.md, "Page rows of few bytes").
constexpr std::string_view kStyle =
    ":root{color-scheme:light dark;--bar:#2f6fb5;--rule:#8886}"
    "body{font-family:system-ui,sans-serif;line-height:1.4;margin:0 auto;max-width:75rem;"
    "padding:.5rem 1rem}"
    "main{display:flex;flex-direction:column}nav{order:-1}"
    "h1,h2,p,caption{overflow-wrap:anywhere}"
    ".scroll{overflow-x:auto;max-width:100%}"
    "table{border-collapse:collapse;margin:.5rem 0 1.5rem;min-width:100%}"
    "caption{text-align:left;font-weight:bold;padding:.25rem 0}"
    "th,td{border-bottom:1px solid var(--rule);padding:.2rem .5rem;text-align:left;"
    "vertical-align:top}"
    ".n,.i td,.s tbody td:first-child,.s tbody td:nth-last-child(2),"
    ".s tbody td:nth-last-child(3),.h tbody td:first-child,.h tbody td:nth-last-child(3),"
    ".h tbody td:nth-last-child(4),.x tbody td:first-child,.x tbody td:nth-last-child(-n+2),"
    ".g tbody td:nth-child(4){text-align:right;font-variant-numeric:tabular-nums;"
    "white-space:nowrap}"
    ".s tbody td:nth-child(3),.h tbody td:nth-child(3),.x tbody td:nth-child(3),"
    ".g tbody td:nth-child(2){font-family:ui-monospace,monospace;white-space:nowrap}"
    "td.bar,.s tbody td:last-child,.h tbody td:nth-last-child(2){min-width:6rem;width:20%}"
    "td>i{display:block;height:.9em;margin-top:.25em;background:var(--bar)}"
    "tfoot th,tfoot td{border-top:2px solid var(--rule);font-weight:bold}"
    ".failed{border-left:.3rem solid #c33;padding-left:.5rem}"
    "@media print{td>i{background:none;border:1px solid currentColor}"
    ".scroll{overflow:visible}a{color:inherit;text-decoration:none}section{break-inside:avoid}}";

// The end of the page (its index and the last table, a row per system across the areas) is
// written in pieces of about this many bytes.
constexpr std::size_t kEndPiece = 1 << 20;

// The systems of one area as the last table counts them, one per row of the area's table,
// their texts in one pool: the address, or the key's glyphs where there is none, and the
// name a list gives.
struct AcrossPart {
  struct Row {
    Network network;
    std::size_t node_at, node_length, name_at, name_length;
    std::uint64_t posts;
    std::size_t hash;
  };
  std::string pool;
  std::vector<Row> rows;
};

// The networks, each one's place its value's.
constexpr std::array<Network, 4> kNetworks = {Network::kFido, Network::kVirtualNet,
                                              Network::kWwivNet, Network::kWwivLink};

// What the page needs of one area once its part is made.
struct AreaSummary {
  std::string name{};  // as the page shows it, not yet escaped
  std::string id{};
  bool failed = false;
  std::uint64_t posts = 0;
  std::size_t systems = 0;
  std::string section{};
  AcrossPart across{};
};

// A head's cells; the numbers' right-aligned.
void append_header_cells(std::string& out, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const bool number = name == "Rank" || name == "Posts" || name == "Share" || name == "Areas" ||
                        name == "Systems";
    out += number ? "<th scope=col class=n>"sv : "<th scope=col>"sv;
    out += name;
  }
}

// The share cell and the bar beside it, from `part` of `whole`; `classes`: with the totals'
// classes (the rows of a table's body have none).
void append_share(std::string& out, std::uint64_t part, std::uint64_t whole, bool classes) {
  out += classes ? "<td class=n>"sv : "<td>"sv;
  const std::size_t share_at = out.size();
  append_percent(out, part, whole);
  const std::size_t share_length = out.size() - share_at;
  out += classes ? "%<td class=bar><i style=width:"sv : "%<td><i style=width:"sv;
  out.append(out, share_at, share_length);
  out += "%></i>"sv;
}

std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The opening of a table in its scrolling box, labelled by its caption `caption_id`.
void append_table_start(std::string& out, std::string_view caption_id, std::string_view kind) {
  out += "<div class=scroll tabindex=0 role=region aria-labelledby="sv;
  out += caption_id;
  out += "><table class="sv;
  out += kind;
  out += "><caption id="sv;
  out += caption_id;
  out += '>';
}

class HtmlWriter : public ListWriter {
 public:
  explicit HtmlWriter(const WriterContext& context) : context_(context) {}

  std::string start() const override {
    std::string out;
    append_head(out, context_.areas);
    return out;
  }

  std::string area_part(std::size_t index, const AreaCount& count) const override {
    const AreaSince* since = context_.history != nullptr ? &(*context_.history)[index] : nullptr;
    AreaSummary summary = section_of(
        index,
        named_area(count, context_.names,
                   {.by = context_.by, .order = context_.order.value_or(RowOrder::kPosts)}),
        since);
    return kept(index, std::move(summary));
  }

  std::string failed_area_part(std::size_t index, std::string_view area,
                               const Failure& failure) const override {
    AreaSummary summary{.name = given_name_text(area, context_.glyphs), .failed = true};
    summary.id = html_area_id(index, summary.name);
    std::string& s = summary.section;
    s += "<section id=" + summary.id + " aria-labelledby=" + summary.id + "-h>";
    s += "<h2 id=" + summary.id + "-h>";
    append_html_text(s, summary.name);
    s += "</h2><p class=failed>Not read: "sv;
    append_html_text(s, failure_says(failure));
    s += " (error " + std::to_string(static_cast<int>(failure.code)) + " at " +
         std::to_string(static_cast<int>(failure.location)) + ")</p></section>\n";
    return kept(index, std::move(summary));
  }

  std::string end(std::size_t areas) const override {
    std::string out;
    end_in_pieces(areas, [&out](std::string&& piece) { out += piece; });
    return out;
  }

  void end_in_pieces(std::size_t, const std::function<void(std::string&&)>& write) const override {
    std::lock_guard lock(mutex_);
    std::vector<std::unique_lock<std::mutex>> shard_locks;
    for (std::mutex& shard : shard_locks_) shard_locks.emplace_back(shard);
    const std::vector<AcrossEntry> rows = AcrossTable::rows_of(shards_);
    std::string out;
    out.reserve(std::max(kEndPiece, 4096 + areas_.size() * 200) + 4096);
    append_index(out, rows.size());
    append_across(out, rows, write);
    out += "</main>\n</body>\n</html>\n"sv;
    write(std::move(out));
  }

 private:
  bool named() const { return context_.names != nullptr; }

  // Keeps what the index and the last table need of the `index`th area; gives its section.
  std::string kept(std::size_t index, AreaSummary summary) const {
    const AcrossPart& part = summary.across;
    std::string section = std::move(summary.section);
    // The rows by shard (a counting sort of their places), so that each shard takes the
    // area's rows of it at once; each area starts at a shard of its own.
    std::array<std::size_t, kShards + 1> starts{};
    for (const AcrossPart::Row& row : part.rows) ++starts[shard_of(row.hash) + 1];
    for (std::size_t k = 0; k < kShards; ++k) starts[k + 1] += starts[k];
    std::vector<std::size_t> places(part.rows.size());
    std::array<std::size_t, kShards> next{};
    std::copy(starts.begin(), starts.end() - 1, next.begin());
    for (std::size_t at = 0; at < part.rows.size(); ++at) {
      places[next[shard_of(part.rows[at].hash)]++] = at;
    }
    for (std::size_t k = 0; k < kShards; ++k) {
      const std::size_t shard = (index + k) % kShards;
      if (starts[shard] == starts[shard + 1]) continue;
      std::lock_guard lock(shard_locks_[shard]);
      for (std::size_t i = starts[shard]; i < starts[shard + 1]; ++i) {
        const std::size_t at = places[i];
        const AcrossPart::Row& row = part.rows[at];
        shards_[shard].add(
            row.network, std::string_view(part.pool).substr(row.node_at, row.node_length), row.hash,
            std::string_view(part.pool).substr(row.name_at, row.name_length), row.posts,
            {index, at});
      }
    }
    // Only the counts stay: the rows, and the room they took, go.
    std::lock_guard lock(mutex_);
    areas_[index] = AreaSummary{.name = std::move(summary.name),
                                .id = std::move(summary.id),
                                .failed = summary.failed,
                                .posts = summary.posts,
                                .systems = summary.systems};
    return section;
  }

  std::string title(std::size_t areas) const {
    if (context_.title) return given_name_text(*context_.title, context_.glyphs);
    return "Systems posting to " + plural(areas, "area", "areas");
  }

  void append_head(std::string& out, std::size_t areas) const {
    const std::string escaped_title = html_text(title(areas));
    out += "<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=utf-8>\n"sv;
    out +=
        "<meta http-equiv=Content-Security-Policy content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">\n";
    out += "<meta name=viewport content=\"width=device-width, initial-scale=1\">\n"sv;
    out += "<title>" + escaped_title + "</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<header>\n<h1>" + escaped_title + "</h1>\n";
    if (!context_.generated.empty()) {
      const std::string when = html_text(context_.generated);
      out += "<p>Made <time datetime=\"" + when + "\">" +
             html_text(time_in_words(context_.generated)) + "</time> (" + when + ").</p>\n";
    }
    out += "</header>\n<main>\n"sv;
  }

  void append_index(std::string& out, std::size_t systems) const {
    out += "<nav aria-labelledby=index-h><h2 id=index-h>Areas</h2>"sv;
    append_table_start(out, "index-c", "i");
    out += "Posts and systems of each area</caption><thead><tr>"sv;
    append_header_cells(out, {"Area", "Posts", "Systems"});
    out += "</thead><tbody>"sv;
    std::uint64_t posts = 0;
    std::size_t read = 0;
    for (const auto& [index, area] : areas_) {
      out += "<tr><th scope=row><a href=#" + area.id + ">";
      append_html_text(out, area.name);
      out += "</a>"sv;
      if (area.failed) {
        out += "<td colspan=2>not read"sv;
        continue;
      }
      ++read;
      posts += area.posts;
      out += "<td>"sv;
      append_decimal(out, area.posts);
      out += "<td>"sv;
      append_decimal(out, area.systems);
    }
    out += "</tbody><tfoot><tr><th scope=row>" + plural(read, "area", "areas") + " read<td>";
    append_decimal(out, posts);
    out += "<td>"sv;
    append_decimal(out, systems);
    out += "</tfoot></table></div></nav>\n"sv;
  }

  // The last table, handed to `write` whenever `out` holds a piece's bytes.
  void append_across(std::string& out, const std::vector<AcrossEntry>& rows,
                     const std::function<void(std::string&&)>& write) const {
    out +=
        "<section id=across aria-labelledby=across-h><h2 id=across-h>Systems across areas</h2>"sv;
    append_table_start(out, "across-c", "x");
    out += "Each system by address, most posts first</caption><thead><tr>"sv;
    if (named()) {
      append_header_cells(out, {"Rank", "Network", "Address", "Name", "Areas", "Posts"});
    } else {
      append_header_cells(out, {"Rank", "Network", "Address", "Areas", "Posts"});
    }
    out += "</thead><tbody>"sv;
    std::size_t rank = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i == 0 || rows[i].posts != rows[i - 1].posts) rank = i + 1;
      const AcrossEntry& row = rows[i];
      out += "<tr><td>"sv;
      append_decimal(out, rank);
      out += "<td>"sv;
      out += network_name(row.network);
      out += "<td>"sv;
      append_html_text(out, row.node);
      if (named()) {
        out += "<td>"sv;
        append_html_text(out, row.name);
      }
      out += "<td>"sv;
      append_decimal(out, row.areas);
      out += "<td>"sv;
      append_decimal(out, row.posts);
      if (out.size() >= kEndPiece) {
        write(std::move(out));
        out = std::string();
        out.reserve(kEndPiece + 4096);
      }
    }
    out += "</tbody></table></div></section>\n"sv;
  }

  // A system's cells of network, node (its key's glyphs) and via, as a row of an area's table
  // and of its systems no longer posting show them.
  void append_system_cells(std::string& s, const ListedSystem& system) const {
    s += "<td>"sv;
    s += network_name(system.network);
    s += "<td>"sv;
    append_html_glyphs(s, system.node, context_.glyphs);
    s += "<td>"sv;
    s += via_name(system.via_gateway);
  }

  // With a history, the cell of the "Since" column: the day the area first listed the system,
  // and "new" when its previous run did not.
  void append_since(std::string& s, const ListedSystem& system) const {
    s += "<td>"sv;
    if (!system.since) return;
    const std::string first = rfc3339_utc(system.since->first_seen);
    s += "<time datetime=" + first + ">" + first.substr(0, 10) + "</time>";
    if (system.since->change == Change::kNew) s += " new"sv;
  }

  // With a history, the area's systems that its previous run listed and this one does not.
  void append_gone(std::string& s, const AreaSummary& summary, const std::string& name,
                   const AreaSince& since) const {
    if (since.gone.empty()) return;
    s += "<h3 id=" + summary.id + "-gone>No longer posting</h3>";
    append_table_start(s, summary.id + "-gc", "g");
    s += "Systems of the previous run of " + name +
         " that posted to it no longer</caption><thead><tr>";
    append_header_cells(s, {"Network", "Node", "Via", "Posts then", "First seen", "Last seen"});
    s += "</thead><tbody>"sv;
    for (const ListedSystem& system : gone_rows(since)) {
      s += "<tr>"sv;
      append_system_cells(s, system);
      s += "<td>"sv;
      append_decimal(s, system.since->previous.value_or(0));
      for (std::int64_t when : {system.since->first_seen, system.since->last_seen}) {
        const std::string text = rfc3339_utc(when);
        s += "<td><time datetime=" + text + ">" + text.substr(0, 10) + "</time>";
      }
    }
    s += "</tbody></table></div>"sv;
  }

  // The section of the `index`th area, listed as `area`, with its history `since` if any.
  AreaSummary section_of(std::size_t index, ListedArea area, const AreaSince* since) const {
    if (since != nullptr) mark_since(area.systems, *since);
    AreaSummary summary{.name = given_name_text(area.area, context_.glyphs),
                        .posts = area.posts,
                        .systems = area.systems.size()};
    summary.id = html_area_id(index, summary.name);
    // A row's rank: one more than the rows of more posts, in whichever order the rows stand;
    // rows that stand most posts first are ranked as they come, others by the posts sorted.
    const bool most_posts_first = std::is_sorted(
        area.systems.begin(), area.systems.end(),
        [](const ListedSystem& a, const ListedSystem& b) { return a.posts > b.posts; });
    std::vector<std::uint64_t> most_first;
    if (!most_posts_first) {
      most_first.reserve(area.systems.size());
      for (const ListedSystem& system : area.systems) most_first.push_back(system.posts);
      std::sort(most_first.begin(), most_first.end(), std::greater<>());
    }
    const bool by_posts = context_.order.value_or(RowOrder::kPosts) == RowOrder::kPosts;
    const std::string name = html_text(summary.name);
    const std::string& id = summary.id;
    std::string& s = summary.section;
    s.reserve(1000 + area.systems.size() * (named() ? 160 : 100));
    s += "<section id=" + id + " aria-labelledby=" + id + "-h>";
    s += "<h2 id=" + id + "-h>" + name + "</h2>";
    s += "<p>" + plural(area.posts, "post", "posts") + " from " +
         plural(area.systems.size(), "system", "systems") + ".</p>";
    append_table_start(s, id + "-c", since != nullptr ? "h" : "s");
    s += "Systems posting to " + name +
         (by_posts ? ", most posts first" : ", in the classic order") + "</caption><thead><tr>";
    if (named()) {
      append_header_cells(s, {"Rank", "Network", "Node", "Via", "Name", "Location", "Sysop",
                              "Status", "Posts", "Share", "Bar"});
    } else {
      append_header_cells(s, {"Rank", "Network", "Node", "Via", "Posts", "Share", "Bar"});
    }
    if (since != nullptr) append_header_cells(s, {"Since"});
    s += "</thead><tbody>"sv;
    // Systems and posts of each network, told in the classic order of networks (by name),
    // as json's "networks" are.
    std::array<std::pair<std::size_t, std::uint64_t>, kNetworks.size()> networks{};
    AcrossPart& across = summary.across;
    across.rows.reserve(area.systems.size());
    across.pool.reserve(area.systems.size() * 24);
    const SystemIdentity none;
    std::size_t rank = 0;
    for (std::size_t at = 0; at < area.systems.size(); ++at) {
      const ListedSystem& system = area.systems[at];
      if (!most_posts_first) {
        const auto more =
            std::lower_bound(most_first.begin(), most_first.end(), system.posts, std::greater<>());
        rank = 1 + static_cast<std::size_t>(more - most_first.begin());
      } else if (at == 0 || system.posts != area.systems[at - 1].posts) {
        rank = at + 1;
      }
      auto& [systems, posts] = networks[static_cast<std::size_t>(system.network)];
      ++systems;
      posts += system.posts;
      s += "<tr><td>"sv;
      append_decimal(s, rank);
      append_system_cells(s, system);
      const SystemIdentity& identity = system.identity ? *system.identity : none;
      if (named()) {
        for (const std::string* field :
             {&identity.name, &identity.location, &identity.sysop, &identity.status}) {
          s += "<td>"sv;
          append_html_glyphs(s, *field, context_.glyphs);
        }
      }
      s += "<td>"sv;
      append_decimal(s, system.posts);
      append_share(s, system.posts, area.posts, false);
      if (since != nullptr) append_since(s, system);
      // The last table's row of this system: by its address, or its key's glyphs where it
      // has none.
      AcrossPart::Row row{.network = system.network,
                          .node_at = across.pool.size(),
                          .node_length = 0,
                          .name_at = 0,
                          .name_length = 0,
                          .posts = system.posts,
                          .hash = 0};
      append_system_address(across.pool, system);
      if (across.pool.size() == row.node_at)
        append_glyphs(across.pool, system.node, context_.glyphs);
      row.node_length = across.pool.size() - row.node_at;
      row.hash = AcrossTable::hash_of(
          system.network, std::string_view(across.pool).substr(row.node_at, row.node_length));
      row.name_at = across.pool.size();
      append_glyphs(across.pool, identity.name, context_.glyphs);
      row.name_length = across.pool.size() - row.name_at;
      across.rows.push_back(row);
    }
    s += "</tbody><tfoot>"sv;
    const std::string label_start =
        "<tr><th scope=row colspan=" + std::to_string(named() ? 8 : 4) + ">";
    std::array<Network, kNetworks.size()> by_name = kNetworks;
    std::sort(by_name.begin(), by_name.end(),
              [](Network a, Network b) { return network_name(a) < network_name(b); });
    for (Network network : by_name) {
      const auto& [systems, posts] = networks[static_cast<std::size_t>(network)];
      if (systems == 0) continue;
      s += label_start;
      s += network_name(network);
      s += ": " + plural(systems, "system", "systems") + "<td class=n>";
      append_decimal(s, posts);
      append_share(s, posts, area.posts, true);
      if (since != nullptr) s += "<td>"sv;
    }
    s += label_start + "All: " + plural(area.systems.size(), "system", "systems") + "<td class=n>";
    append_decimal(s, area.posts);
    append_share(s, area.posts, area.posts, true);
    if (since != nullptr) s += "<td>"sv;
    s += "</tfoot></table></div>"sv;
    if (since != nullptr) append_gone(s, summary, name, *since);
    s += "</section>\n"sv;
    return summary;
  }

  // The systems across areas in shards by their hash, each behind a lock of its own, so that
  // the jobs that make the areas' parts seldom wait for one another to add their rows
  // (bench/README.md, "The systems across areas in shards").
  static constexpr std::size_t kShards = 16;
  static std::size_t shard_of(std::size_t hash) { return (hash >> 32) % kShards; }

  const WriterContext context_;
  mutable std::mutex mutex_;
  mutable std::map<std::size_t, AreaSummary> areas_;  // by index, without their sections
  mutable std::array<std::mutex, kShards> shard_locks_;
  mutable std::array<AcrossTable, kShards> shards_;
};

}  // namespace

std::unique_ptr<ListWriter> make_html_writer(const WriterContext& context) {
  return std::make_unique<HtmlWriter>(context);
}

}  // namespace quorvane
