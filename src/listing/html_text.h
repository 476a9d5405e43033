// Text for an HTML page: outside text escaped so that it stands as text in an element or an
// attribute value, ids of safe characters, shares of posts and the run's time in words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/cp437.h"

namespace quorvane {

/// Appends `text` with `&`, `<`, `>`, `"` and `'` as character references, so that it stands
/// as text alone in an element's content and in a quoted attribute value.
void append_html_text(std::string& out, std::string_view text);

/// append_html_text() into a string of its own.
std::string html_text(std::string_view text);

/// Appends bytes from strangers as escaped text: append_glyphs() of `bytes` (printable ASCII
/// as it stands, any other byte as its glyph from `glyphs`), then append_html_text() of
/// that, in one pass.
void append_html_glyphs(std::string& out, std::string_view bytes, const Cp437Glyphs& glyphs);

/// An id for the `index`th area (from 0), named `name`: "area-" and its number, then the ASCII
/// letters and digits of the name, lowercased, others as "-" (at most 40): letters, digits and
/// "-" only, unique for each index.
std::string html_area_id(std::size_t index, std::string_view name);

/// `part` of `whole` in percent with one decimal ("12.5"), rounded to the nearest; "0.0" for
/// a `whole` of 0.
std::string percent_text(std::uint64_t part, std::uint64_t whole);

/// Appends percent_text() of `part` and `whole` to `out`, without a text of its own.
void append_percent(std::string& out, std::uint64_t part, std::uint64_t whole);

/// Appends `number` in decimal digits.
void append_decimal(std::string& out, std::uint64_t number);

/// An RFC 3339 UTC time "2027-01-03T17:00:00Z" in words: "3 January 2027, 17:00 UTC"; the
/// text as it is when it is not of that form.
std::string time_in_words(std::string_view rfc3339);

}  // namespace quorvane
