// The HTML format's writer: one page a board can publish, self-contained (its styles in one
// <style>, no script, nothing loaded from elsewhere). Each area's section is its part, made
// on its thread and written as soon as it is done; the index of the areas, which needs every
// area's counts, and the systems across areas are written at the end from what was kept of
// each area (its counts, and one row per system merged into the rows of all areas). The
// style shows the index first.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "listing/across_table.h"
#include "listing/glyph_text.h"
#include "listing/html_text.h"
#include "listing/list_history.h"
#include "listing/list_writer.h"
#include "listing/system_address.h"
#include "text/utc_time.h"

namespace quorvane {
namespace {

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
    ".n{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}"
    ".node{font-family:ui-monospace,monospace;white-space:nowrap}"
    "td.bar{min-width:6rem;width:20%}"
    ".bar span{display:block;height:.9em;margin-top:.25em;background:var(--bar)}"
    "tfoot th,tfoot td{border-top:2px solid var(--rule);font-weight:bold}"
    ".failed{border-left:.3rem solid #c33;padding-left:.5rem}"
    "@media print{.bar span{background:none;border:1px solid currentColor}"
    ".scroll{overflow:visible}a{color:inherit;text-decoration:none}section{break-inside:avoid}}";

// A system as the last table counts it: one per address, or per key where there is none.
struct AcrossRow {
  std::string node;  // the address, or the key's glyphs
  Network network = Network::kFido;
  std::string name;  // the first name a list gives it
  std::uint64_t posts = 0;
  std::size_t areas = 0;
};

// What the page needs of one area once its part is made.
struct AreaSummary {
  std::string name{};  // as the page shows it, not yet escaped
  std::string id{};
  bool failed = false;
  std::uint64_t posts = 0;
  std::size_t systems = 0;
  std::string section{};
  std::vector<AcrossRow> across{};  // one per system of the area, first seen first
};

void append_cell(std::string& out, std::string_view css_class, std::string_view escaped) {
  out += css_class.empty() ? "<td>" : "<td class=\"" + std::string(css_class) + "\">";
  out += escaped;
  out += "</td>";
}

// The share cell and the bar beside it, from `part` of `whole`.
void append_share(std::string& out, std::uint64_t part, std::uint64_t whole) {
  const std::string share = percent_text(part, whole);
  out += "<td class=\"n\">" + share + "%</td>";
  out += "<td class=\"bar\"><span style=\"width:" + share + "%\" aria-hidden=\"true\"></span></td>";
}

void append_header_cells(std::string& out, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const bool number = name == "Rank" || name == "Posts" || name == "Share" || name == "Areas" ||
                        name == "Systems";
    out += number ? "<th scope=\"col\" class=\"n\">" : "<th scope=\"col\">";
    out += name;
    out += "</th>";
  }
}

std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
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
    s += "<section id=\"" + summary.id + "\" aria-labelledby=\"" + summary.id + "-h\">";
    s += "<h2 id=\"" + summary.id + "-h\">";
    append_html_text(s, summary.name);
    s += "</h2><p class=\"failed\">Not read: ";
    append_html_text(s, failure_says(failure));
    s += " (error " + std::to_string(static_cast<int>(failure.code)) + " at " +
         std::to_string(static_cast<int>(failure.location)) + ")</p></section>\n";
    return kept(index, std::move(summary));
  }

  std::string end(std::size_t) const override {
    std::lock_guard lock(mutex_);
    const std::vector<AcrossEntry> rows = across_.rows();
    std::string out;
    // Room for the index and the last table at once: 160 bytes a row and twice its texts,
    // for their references.
    std::size_t room = 4096 + areas_.size() * 200;
    for (const AcrossEntry& row : rows) room += 160 + 2 * (row.node.size() + row.name.size());
    out.reserve(room);
    append_index(out, rows.size());
    append_across(out, rows);
    out += "</main>\n</body>\n</html>\n";
    return out;
  }

 private:
  bool named() const { return context_.names != nullptr; }

  // Keeps what the index and the last table need of the `index`th area; gives its section.
  std::string kept(std::size_t index, AreaSummary summary) const {
    std::vector<std::size_t> hashes;
    hashes.reserve(summary.across.size());
    for (const AcrossRow& row : summary.across) {
      hashes.push_back(AcrossTable::hash_of(row.network, row.node));
    }
    std::string section = std::move(summary.section);
    std::lock_guard lock(mutex_);
    for (std::size_t at = 0; at < summary.across.size(); ++at) {
      const AcrossRow& row = summary.across[at];
      across_.add(row.network, row.node, hashes[at], row.name, row.posts, {index, at});
    }
    // Only the counts stay: the rows, and the room they took, go.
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
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + escaped_title + "</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<header>\n<h1>" + escaped_title + "</h1>\n";
    if (!context_.generated.empty()) {
      const std::string when = html_text(context_.generated);
      out += "<p>Made <time datetime=\"" + when + "\">" +
             html_text(time_in_words(context_.generated)) + "</time> (" + when + ").</p>\n";
    }
    out += "</header>\n<main>\n";
  }

  void append_index(std::string& out, std::size_t systems) const {
    out += "<nav aria-labelledby=\"index-h\"><h2 id=\"index-h\">Areas</h2>";
    out += "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-labelledby=\"index-c\">";
    out += "<table><caption id=\"index-c\">Posts and systems of each area</caption>";
    out += "<thead><tr>";
    append_header_cells(out, {"Area", "Posts", "Systems"});
    out += "</tr></thead><tbody>";
    std::uint64_t posts = 0;
    std::size_t read = 0;
    for (const auto& [index, area] : areas_) {
      out += "<tr><th scope=\"row\"><a href=\"#" + area.id + "\">";
      append_html_text(out, area.name);
      out += "</a></th>";
      if (area.failed) {
        out += "<td class=\"n\" colspan=\"2\">not read</td></tr>";
        continue;
      }
      ++read;
      posts += area.posts;
      out += "<td class=\"n\">" + std::to_string(area.posts) + "</td><td class=\"n\">" +
             std::to_string(area.systems) + "</td></tr>";
    }
    out += "</tbody><tfoot><tr><th scope=\"row\">" + plural(read, "area", "areas") +
           " read</th><td class=\"n\">" + std::to_string(posts) + "</td><td class=\"n\">" +
           std::to_string(systems) + "</td></tr></tfoot></table></div></nav>\n";
  }

  void append_across(std::string& out, const std::vector<AcrossEntry>& rows) const {
    out +=
        "<section id=\"across\" aria-labelledby=\"across-h\"><h2 id=\"across-h\">Systems "
        "across areas</h2>";
    out += "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-labelledby=\"across-c\">";
    out += "<table><caption id=\"across-c\">Each system by address, most posts first</caption>";
    out += "<thead><tr>";
    if (named()) {
      append_header_cells(out, {"Rank", "Network", "Address", "Name", "Areas", "Posts"});
    } else {
      append_header_cells(out, {"Rank", "Network", "Address", "Areas", "Posts"});
    }
    out += "</tr></thead><tbody>";
    std::size_t rank = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i == 0 || rows[i].posts != rows[i - 1].posts) rank = i + 1;
      const AcrossEntry& row = rows[i];
      out += "<tr><td class=\"n\">" + std::to_string(rank) + "</td><td>";
      out += network_name(row.network);
      out += "</td><td class=\"node\">";
      append_html_text(out, row.node);
      out += "</td>";
      if (named()) append_cell(out, "", html_text(row.name));
      out += "<td class=\"n\">" + std::to_string(row.areas) + "</td><td class=\"n\">" +
             std::to_string(row.posts) + "</td></tr>";
    }
    out += "</tbody></table></div></section>\n";
  }

  // With a history, the cell of the "Since" column: the day the area first listed the system,
  // and "new" when its previous run did not.
  void append_since(std::string& s, const ListedSystem& system) const {
    if (!system.since) return append_cell(s, "", "");
    const std::string first = rfc3339_utc(system.since->first_seen);
    std::string cell = "<time datetime=\"" + first + "\">" + first.substr(0, 10) + "</time>";
    if (system.since->change == Change::kNew) cell += " new";
    append_cell(s, "", cell);
  }

  // With a history, the area's systems that its previous run listed and this one does not.
  void append_gone(std::string& s, const AreaSummary& summary, const std::string& name,
                   const AreaSince& since) const {
    if (since.gone.empty()) return;
    s += "<h3 id=\"" + summary.id + "-gone\">No longer posting</h3>";
    s += "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-labelledby=\"" + summary.id +
         "-gc\">";
    s += "<table><caption id=\"" + summary.id + "-gc\">Systems of the previous run of " + name +
         " that posted to it no longer</caption><thead><tr>";
    append_header_cells(s, {"Network", "Node", "Via", "Posts then", "First seen", "Last seen"});
    s += "</tr></thead><tbody>";
    for (const ListedSystem& system : gone_rows(since)) {
      s += "<tr><td>";
      s += network_name(system.network);
      s += "</td>";
      append_cell(s, "node", html_text(glyph_text(system.node, context_.glyphs)));
      append_cell(s, "", via_name(system.via_gateway));
      s += "<td class=\"n\">" + std::to_string(system.since->previous.value_or(0)) + "</td>";
      for (std::int64_t when : {system.since->first_seen, system.since->last_seen}) {
        const std::string text = rfc3339_utc(when);
        append_cell(s, "", "<time datetime=\"" + text + "\">" + text.substr(0, 10) + "</time>");
      }
      s += "</tr>";
    }
    s += "</tbody></table></div>";
  }

  // The section of the `index`th area, listed as `area`, with its history `since` if any.
  AreaSummary section_of(std::size_t index, ListedArea area, const AreaSince* since) const {
    if (since != nullptr) mark_since(area.systems, *since);
    AreaSummary summary{.name = given_name_text(area.area, context_.glyphs),
                        .posts = area.posts,
                        .systems = area.systems.size()};
    summary.id = html_area_id(index, summary.name);
    // A row's rank: one more than the rows of more posts, in whichever order the rows stand.
    std::vector<std::uint64_t> most_first;
    for (const ListedSystem& system : area.systems) most_first.push_back(system.posts);
    std::sort(most_first.begin(), most_first.end(), std::greater<>());
    const bool by_posts = context_.order.value_or(RowOrder::kPosts) == RowOrder::kPosts;
    const std::string name = html_text(summary.name);
    std::string& s = summary.section;
    s.reserve(1000 + area.systems.size() * (named() ? 300 : 200));
    s += "<section id=\"" + summary.id + "\" aria-labelledby=\"" + summary.id + "-h\">";
    s += "<h2 id=\"" + summary.id + "-h\">" + name + "</h2>";
    s += "<p>" + plural(area.posts, "post", "posts") + " from " +
         plural(area.systems.size(), "system", "systems") + ".</p>";
    s += "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-labelledby=\"" + summary.id +
         "-c\">";
    s += "<table><caption id=\"" + summary.id + "-c\">Systems posting to " + name +
         (by_posts ? ", most posts first" : ", in the classic order") + "</caption><thead><tr>";
    if (named()) {
      append_header_cells(s, {"Rank", "Network", "Node", "Via", "Name", "Location", "Sysop",
                              "Status", "Posts", "Share", "Bar"});
    } else {
      append_header_cells(s, {"Rank", "Network", "Node", "Via", "Posts", "Share", "Bar"});
    }
    if (since != nullptr) append_header_cells(s, {"Since"});
    s += "</tr></thead><tbody>";
    // Systems and posts of each network, told in the classic order of networks, as json's
    // "networks" are.
    std::map<std::string_view, std::pair<std::size_t, std::uint64_t>> networks;
    std::unordered_map<std::string, std::size_t> across_at;
    std::string glyphs;
    for (const ListedSystem& system : area.systems) {
      const auto more =
          std::lower_bound(most_first.begin(), most_first.end(), system.posts, std::greater<>());
      const std::size_t rank = 1 + static_cast<std::size_t>(more - most_first.begin());
      auto& [systems, posts] = networks[network_name(system.network)];
      ++systems;
      posts += system.posts;
      glyphs = glyph_text(system.node, context_.glyphs);
      s += "<tr><td class=\"n\">" + std::to_string(rank) + "</td><td>";
      s += network_name(system.network);
      s += "</td>";
      append_cell(s, "node", html_text(glyphs));
      append_cell(s, "", via_name(system.via_gateway));
      const SystemIdentity none;
      const SystemIdentity& identity = system.identity ? *system.identity : none;
      if (named()) {
        for (const std::string* field :
             {&identity.name, &identity.location, &identity.sysop, &identity.status}) {
          append_cell(s, "", html_text(glyph_text(*field, context_.glyphs)));
        }
      }
      s += "<td class=\"n\">" + std::to_string(system.posts) + "</td>";
      append_share(s, system.posts, area.posts);
      if (since != nullptr) append_since(s, system);
      s += "</tr>";
      // The last table's row of this system: by its address, or its key where it has none.
      std::string address = system_address(system);
      std::string node = address.empty() ? glyphs : address;
      std::string key = std::string(network_name(system.network)) + " " + node;
      auto [it, added] = across_at.try_emplace(key, summary.across.size());
      if (added) {
        summary.across.push_back({.node = std::move(node),
                                  .network = system.network,
                                  .name = glyph_text(identity.name, context_.glyphs),
                                  .posts = 0,
                                  .areas = 1});
      }
      summary.across[it->second].posts += system.posts;
    }
    s += "</tbody><tfoot>";
    const std::size_t label_columns = named() ? 8 : 4;
    for (const auto& [network, totals] : networks) {
      s += "<tr><th scope=\"row\" colspan=\"" + std::to_string(label_columns) + "\">";
      s += network;
      s += ": " + plural(totals.first, "system", "systems") + "</th><td class=\"n\">" +
           std::to_string(totals.second) + "</td>";
      append_share(s, totals.second, area.posts);
      if (since != nullptr) s += "<td></td>";
      s += "</tr>";
    }
    s += "<tr><th scope=\"row\" colspan=\"" + std::to_string(label_columns) +
         "\">All: " + plural(area.systems.size(), "system", "systems") + "</th><td class=\"n\">" +
         std::to_string(area.posts) + "</td>";
    append_share(s, area.posts, area.posts);
    if (since != nullptr) s += "<td></td>";
    s += "</tr></tfoot></table></div>";
    if (since != nullptr) append_gone(s, summary, name, *since);
    s += "</section>\n";
    return summary;
  }

  const WriterContext context_;
  mutable std::mutex mutex_;
  mutable std::map<std::size_t, AreaSummary> areas_;  // by index, without their sections
  mutable AcrossTable across_;
};

}  // namespace

std::unique_ptr<ListWriter> make_html_writer(const WriterContext& context) {
  return std::make_unique<HtmlWriter>(context);
}

}  // namespace quorvane
