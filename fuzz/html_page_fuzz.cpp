// Fuzzes the html page with texts from outside of any bytes (keys, an area's name, the
// title, what a node list says of each system and a failed area's diagnostic): none of them
// ever stands as markup. The page is read as a list of tags and the texts between them; it
// has the same tags, with the same attributes, in the same order, as the page whose title,
// area name, names and diagnostic are each the plain word "word" (only the ids and links made
// from the area's name may differ, and are made of letters, digits and "-"); no text holds a
// raw < > " ', no attribute value a raw < > " (nor, unquoted, a ' = ` or blank), and every &
// starts one of the five references. The title and every node cell (the third of a body row
// of an area's table or of the last table) read back, references undone, to the texts'
// glyphs.
//
// Input: one byte, the title's length, and the title; the same for the area's name and for
// the text a node list gives each system (name, location, sysop and status) and the failed
// area's diagnostic; then systems, each one byte (its key's length in the low 6 bits, 0x40:
// through the gateway, 0x80: a count beyond 16 bits) and the key's bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/glyph_text.h"
#include "listing/list_writer.h"
#include "listing/listed_area.h"
#include "platform/cp437_conversion.h"
#include "property.h"
#include "tallied_input.h"

namespace {

using namespace quorvane;
using namespace quorvane::fuzz;

/// Cuts a text of one length byte and as many bytes (fewer where the input ends).
std::string cut_text(std::string_view& input) {
  if (input.empty()) return {};
  const std::size_t length =
      std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
  std::string text(input.substr(1, length));
  input.remove_prefix(1 + length);
  return text;
}

struct Input {
  std::string title, area, said;
  AreaCount count;
};

Input input_of(std::string_view input) {
  Input in;
  in.title = cut_text(input);
  in.area = cut_text(input);
  in.said = cut_text(input);
  in.count.area = in.area;
  append_tallied_systems(in.count, input);
  return in;
}

/// Node lists that say `said` of every system, in each field.
class SayingNames : public SystemNames {
 public:
  explicit SayingNames(std::string said) : said_(std::move(said)) {}
  std::optional<SystemIdentity> identity(const ListedSystem&) const override {
    return SystemIdentity{said_, said_, said_, said_};
  }
  std::string report_suffix(std::string_view) const override { return {}; }
  std::vector<JsonNodeList> lists_read() const override { return {}; }

 private:
  std::string said_;
};

/// The page of `in`: its area read, and the same name once more as an area not read.
std::string page_of(const Input& in, const Cp437Glyphs& glyphs) {
  const SayingNames names(in.said);
  const WriterContext context{.glyphs = glyphs,
                              .names = &names,
                              .generated = "2027-01-03T17:00:00Z",
                              .title = in.title,
                              .areas = 2};
  const auto writer = make_list_writer(ListFormat::kHtml, context);
  const Failure failure{code::kFileNotFound, Location::kOpenHeader, in.said, in.area};
  return writer->start() + writer->area_part(0, in.count) +
         writer->failed_area_part(1, in.area, failure) + writer->end(2);
}

struct Tag {
  std::string name;  // "/td" for a closing tag, "!DOCTYPE html" for the doctype
  std::vector<std::pair<std::string, std::string>> attributes;
};

/// The page as texts and tags in turn: texts[i] stands before tags[i], texts.back() after the
/// last tag. A tag is `<NAME( ATTRIBUTE(=VALUE|="VALUE")?)*>`, a value without quotes of no
/// blank, quote, = < > or `; the text of <style> is taken whole.
struct Tokens {
  std::vector<std::string> texts;
  std::vector<Tag> tags;
};

bool is_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '/';
}

Tokens tokens_of(std::string_view page) {
  Tokens out;
  std::size_t at = 0;
  while (true) {
    const bool in_style = !out.tags.empty() && out.tags.back().name == "style";
    const std::size_t open = page.find(in_style ? "</style>" : "<", at);
    out.texts.emplace_back(page.substr(at, open - at));
    if (open == std::string_view::npos) break;
    Tag tag;
    at = open + 1;
    if (page.substr(at, 14) == "!DOCTYPE html>") {
      tag.name = "!DOCTYPE html";
      at += 14;
      out.tags.push_back(std::move(tag));
      continue;
    }
    while (at < page.size() && is_name_byte(page[at])) tag.name += page[at++];
    FUZZ_CHECK(!tag.name.empty() && tag.name != "/");
    while (at < page.size() && page[at] == ' ') {
      ++at;
      std::string name;
      while (at < page.size() && is_name_byte(page[at])) name += page[at++];
      FUZZ_CHECK(!name.empty());
      std::string value;
      if (at + 1 < page.size() && page[at] == '=' && page[at + 1] == '"') {
        const std::size_t end = page.find('"', at + 2);
        FUZZ_CHECK(end != std::string_view::npos);
        value = page.substr(at + 2, end - at - 2);
        at = end + 1;
      } else if (at < page.size() && page[at] == '=') {
        const std::size_t end = page.find_first_of(" >", at + 1);
        FUZZ_CHECK(end != std::string_view::npos && end > at + 1);
        value = page.substr(at + 1, end - at - 1);
        FUZZ_CHECK(value.find_first_of("\"'=<`\t\n\f\r") == std::string::npos);
        at = end;
      }
      tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    FUZZ_CHECK(at < page.size() && page[at] == '>');
    ++at;
    out.tags.push_back(std::move(tag));
  }
  return out;
}

/// `text` as it stands in an element (`in_value` false) or a value in double quotes: no raw
/// < > " and, in an element, ', every & one of the five references; gives it back with the
/// references undone.
std::string text_undone(std::string_view text, bool in_value = false) {
  static constexpr std::pair<std::string_view, char> kReferences[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    FUZZ_CHECK(text[i] != '<' && text[i] != '>' && text[i] != '"' && (in_value || text[i] != '\''));
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    bool known = false;
    for (const auto& [reference, c] : kReferences) {
      if (text.substr(i, reference.size()) == reference) {
        out += c;
        i += reference.size() - 1;
        known = true;
        break;
      }
    }
    FUZZ_CHECK(known);
  }
  return out;
}

bool safe_id(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = input_of(bytes(data, size));
  Input plain = in;
  plain.title = plain.area = plain.said = plain.count.area = "word";
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  const Tokens page = tokens_of(page_of(in, glyphs));
  const Tokens word = tokens_of(page_of(plain, glyphs));

  // The same tags in the same order, with the same attributes.
  FUZZ_CHECK(page.tags.size() == word.tags.size());
  FUZZ_CHECK(page.texts.size() == word.texts.size());
  for (std::size_t i = 0; i < page.tags.size(); ++i) {
    const Tag& tag = page.tags[i];
    FUZZ_CHECK(tag.name == word.tags[i].name);
    FUZZ_CHECK(tag.attributes.size() == word.tags[i].attributes.size());
    for (std::size_t a = 0; a < tag.attributes.size(); ++a) {
      const auto& [name, value] = tag.attributes[a];
      FUZZ_CHECK(name == word.tags[i].attributes[a].first);
      text_undone(value, true);
      if (value == word.tags[i].attributes[a].second) continue;
      // Only what is made from the area's name differs, and is made of safe characters.
      FUZZ_CHECK(name == "id" || name == "href" || name == "aria-labelledby");
      FUZZ_CHECK(safe_id(name == "href" && value.starts_with('#') ? value.substr(1) : value));
    }
  }
  // Every text stands as text; the title and the node cells read back to their glyphs.
  std::vector<std::string> nodes;
  bool rows_with_nodes = false;  // in the body of an area's table or of the last table
  std::size_t cell = 0;          // the cells of the row so far
  for (std::size_t i = 0; i < page.texts.size(); ++i) {
    const Tag* before = i > 0 ? &page.tags[i - 1] : nullptr;
    if (before && before->name == "table") {
      const std::string kind = before->attributes.empty() ? "" : before->attributes[0].second;
      rows_with_nodes = kind == "s" || kind == "x";
    }
    if (before && before->name == "/tbody") rows_with_nodes = false;
    if (before && before->name == "tr") cell = 0;
    if (before && before->name == "td") ++cell;
    if (before && before->name == "style") {
      FUZZ_CHECK(page.texts[i] == word.texts[i]);
      continue;
    }
    const std::string text = text_undone(page.texts[i]);
    if (!before) continue;
    if (before->name == "title" || before->name == "h1") {
      FUZZ_CHECK(text == given_name_text(in.title, glyphs));
      FUZZ_CHECK(i < page.tags.size() && page.tags[i].name == "/" + before->name);
    }
    if (before->name == "td" && rows_with_nodes && cell == 3) {
      FUZZ_CHECK(i < page.tags.size() && page.tags[i].name == "td");
      nodes.push_back(text);
    }
  }
  // The area's table first: each key's glyphs once (in the order of the posts), then the
  // systems across areas.
  const ListedArea listed = list_area(in.count);
  FUZZ_CHECK(nodes.size() >= listed.systems.size());
  std::vector<std::string> shown(nodes.begin(), nodes.begin() + listed.systems.size());
  std::vector<std::string> keys;
  for (const ListedSystem& system : listed.systems) keys.push_back(glyph_text(system.node, glyphs));
  std::sort(shown.begin(), shown.end());
  std::sort(keys.begin(), keys.end());
  FUZZ_CHECK(shown == keys);
  return 0;
}
