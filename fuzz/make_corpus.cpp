// make_corpus DIR: writes the fuzzers' seed corpus, DIR/<fuzzer>/<seed>, from the fixture
// builder's areas and records and from the report's own rules, so that every seed can be
// read and remade from this file. The output depends on nothing but this program.
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_line.h"
#include "scan/origin.h"
#include "support/area_builder.h"
#include "support/node_lists.h"

namespace {

namespace fs = std::filesystem;
using quorvane::testing::AreaBuilder;
using quorvane::testing::header_record;
using namespace std::string_literals;

// Writes each fuzzer's seed files into a directory of its own below the one given on the command
// line. Each seeds function opens one Corpus per fuzzer, builds inputs in that fuzzer's own byte
// layout and hands them to seed under a name. The functions share the two tables below and no
// changing state, so the order in which main calls them does not matter. A layout here has to
// change together with the fuzzer that reads it, since the files carry no format mark.
class Corpus {
 public:
  // Makes the missing parents as well, and accepts a directory that is already there. Nothing is
  // removed from it, so the file of a seed that has been renamed stays until someone deletes it.
  Corpus(const fs::path& root, const char* fuzzer) : dir_(root / fuzzer) {
    fs::create_directories(dir_);
  }
  // The name becomes the file name as it stands: it has to be unique within its fuzzer, or two
  // seeds share one path, and it may hold no path separator.
  void seed(const std::string& name, std::string_view bytes) {
    quorvane::testing::write_file((dir_ / name).string(), bytes);
  }

 private:
  fs::path dir_;
};

// Used for the records of the origin key seeds and, through network_key, for the number reading
// seeds. It holds both ends of the 16-bit range and the neighbours 9999 and 10000.
const std::int16_t kNetworkCodes[] = {0, 7, 1500, 9999, 10000, 12000, 32767, -1, -2071, -32768};

// Position matters: seeds are numbered by it, and the "mixed" area of the whole runs takes the
// first text. An entry put in front renames or changes those seeds.
const char* const kGatewayTexts[] = {
    "From Ada Quill @1:105/42 Fido\rHello from the other side of the gateway.\r",
    "Kit Maro @2:250/1200.15 FidoNet\r",
    "Posted without an address\r",
    "Two @ signs @1:2/3 fIDO\r",
    "No line end at all @4:5/6",
};

/// One record, then the text file: a network post, or a gateway post and its text.
void origin_key_seeds(const fs::path& root) {
  Corpus corpus(root, "origin_key_fuzz");
  for (std::int16_t code : kNetworkCodes) {
    corpus.seed("network_" + std::to_string(code), header_record("Sysop #1", code));
  }
  int n = 0;
  for (const char* text : kGatewayTexts) {
    AreaBuilder area;
    // n still counts the texts done before this one, so the first text gets "FIDO GATEWAY" and
    // becomes gateway_1, the second gets "Fido Gateway" and becomes gateway_2: both spellings
    // appear in turn.
    area.gateway_post(text, n % 2 ? "Fido Gateway" : "FIDO GATEWAY");
    corpus.seed("gateway_" + std::to_string(++n), area.header() + area.text());
  }
  const std::string text = "Bo Tran@3:633/410\rsecond line\r";
  // The text is 30 bytes long. The pairs of position and length therefore cover a stretch within
  // it, lengths below zero, a length of 40000 that runs far past its end, and positions at the
  // lowest 32-bit value and at 1000, well outside it.
  const std::pair<std::int32_t, std::int32_t> places[] = {
      {0, 20}, {3, 10}, {1, -1}, {1, -32768}, {1, 40000}, {INT32_MIN, 5}, {1000, 5}};
  for (auto [position, length] : places) {
    AreaBuilder area;
    area.text_bytes(text).gateway_post_at(position, length);
    corpus.seed("gateway_at_" + std::to_string(position) + "_" + std::to_string(length),
                area.header() + area.text());
  }
  const std::string gateway = header_record("FIDO GATEWAY", 0, 1, 10);
  // Keeps just the first bytes of the record and adds no text, so the input breaks off at three
  // different depths.
  for (std::size_t length : {30, 100, 176}) {
    corpus.seed("short_gateway_" + std::to_string(length), gateway.substr(0, length));
  }
}

/// Origin keys as the scan forms them, and the forms the reading rule knows.
void number_read_seeds(const fs::path& root) {
  Corpus corpus(root, "number_read_fuzz");
  std::vector<std::string> texts;
  // The keys come from the scanner's own functions, so a change there changes these seeds too.
  // With ten codes and five texts they become text_0 to text_14, and the literals below start at
  // text_15.
  for (std::int16_t code : kNetworkCodes) {
    texts.push_back(quorvane::network_key(header_record("Sysop #1", code)));
  }
  for (const char* text : kGatewayTexts) texts.emplace_back(quorvane::gateway_key(text));
  // Several entries are neighbours on either side of a size: 18 and 19 digits, 1E324 and 1E325,
  // 9E306 and 9E307, &HFFFF and &H10000. Keep such pairs together when editing.
  for (const char* text : {"&HFFFF",
                           "&h10",
                           "&O777",
                           "&q17",
                           "&B1010",
                           "&17",
                           "&",
                           "&H10000",
                           " 1.5E+016",
                           " .25",
                           "5E-002",
                           "+12",
                           "12abc",
                           "1E3",
                           "12E",
                           "1d-3",
                           "\t\n 42",
                           "123456789012345678",
                           "1234567890123456789",
                           "1E324",
                           "1E325",
                           "9E306",
                           "9E307",
                           ".5E-306",
                           "-0",
                           "1.E+"}) {
    texts.emplace_back(text);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) corpus.seed("text_" + std::to_string(i), texts[i]);
}

/// The 8 bytes of `value`, lowest first, as the template fuzzer's "B" item.
std::string double_item(double value) {
  // Copying the bits keeps the value exact, which decimal text might not, and preserves the sign
  // of -0.0. The shifts below then fix the byte order whatever the machine's own is: 0.25 has the
  // bits 0x3FD0000000000000 and gives "B", six zero bytes, 0xD0 and 0x3F.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::string item = "B";
  for (int i = 0; i < 8; ++i) item += static_cast<char>(bits >> (8 * i) & 0xFF);
  return item;
}

/// The report's two templates with their items, and templates and items that do not match.
void format_template_seeds(const fs::path& root) {
  Corpus corpus(root, "format_template_fuzz");
  // The s suffix is needed on these literals: without it the string would end at the first \0 and
  // lose the items behind it. Each \0 here is followed by a letter or by the literal's end; a
  // digit from 0 to 7 right after it would be read as part of the octal escape.
  const std::string fido = "\\        \\ Node \\          \\ #### Posts\0"s;
  const std::string node = "\\        \\ Node #####        #### Posts\0"s;
  corpus.seed("fido_line", fido + "TFido\0T1:105/42\0N3"s);
  corpus.seed("fido_line_twice", fido + "TFido\0T2:250/1200.15\0N12000\0TFido\0T1:2/3\0N9999"s);
  corpus.seed("node_line", node + "TVirtualNET\0N1500\0N17"s);
  // The template takes one text and two numbers. The first round uses WWIVlink, -2.5 and the
  // number just below one half; the second has WWIVnet and 2.5 and then runs out of items before
  // its last field.
  corpus.seed("node_rounding", node + "TWWIVlink\0N-2.5\0N0.49999999999999994\0TWWIVnet\0N2.5"s);
  // The first field wants a text and meets a number, and the later items are out of step as well.
  corpus.seed("mismatch", node + "N3\0TFido\0TFido\0TFido\0N1"s);
  corpus.seed("no_field", "Posts\0TFido\0N1"s);
  // The template ends in a backslash: the last three characters before Ta are an escaped backslash
  // and the zero byte that ends the template.
  corpus.seed("odd_fields", "\\\\#\\ \\ \\ ## \\\0Ta\0N-1500\0Tbcd\0N99"s);
  std::string numbers = "##\0"s;
  // These go in as raw bits: the smallest and largest positive doubles, negative zero, and values
  // around them in size.
  for (double value : {5e-324, DBL_MAX, -0.0, 1.5e16, 0.05, 0.25, 1e15, -1e-300}) {
    numbers += double_item(value) + '\0';
  }
  corpus.seed("numbers", numbers);
}

/// Report lines: a key of every class with counts that fit their field and counts that do not.
void report_line_seeds(const fs::path& root) {
  Corpus corpus(root, "report_line_fuzz");
  const std::pair<const char*, std::string> keys[] = {
      {"fido", "1:105/42"},     {"fido_long", "2:250/1200.15"},
      {"virtualnet", " 1500"},  {"wwivnet", " 12000"},
      {"wwivlink", "-2071"},    {"no_address", "105/42"},
      {"fraction", "-99999.5"}, {"based", "&HFFFF"},
      {"exponent", " 1E20"},    {"empty", ""},
  };
  for (const auto& [name, key] : keys) {
    for (int posts : {3, 12000, -1500}) {
      // The count goes in as its low 16 bits, low byte first, so a negative one wraps: -1500
      // becomes 64036, or 0xFA24, and is written as 0x24, 0xFA.
      const auto bits = static_cast<std::uint16_t>(posts);
      std::string input = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
      corpus.seed(std::string(name) + "_" + std::to_string(posts), input + key);
    }
  }
}

/// Sorted work files: the report lines of the sample area's keys, and odd line ends.
void line_reader_seeds(const fs::path& root) {
  Corpus corpus(root, "line_reader_fuzz");
  // Nothing here sorts. The lines stand in the order of the keys listed below, so a new key has to
  // go where its report line sorts.
  std::string sorted;
  for (std::string_view key : {"1:105/42", "2:250/1200.15", " 1500", " 7", "-2071", " 12000"}) {
    sorted += quorvane::report_line(key, 3) + "\r\n";
  }
  // In "line_feeds" the first CR follows an LF and so belongs to its line. The lines are "a\n\rb",
  // "c", an empty one between the two CRs, and "d\n", which the end of the file closes.
  const std::pair<const char*, std::string> files[] = {
      {"report", sorted},
      {"no_last_line_end", sorted + "Fido       Node 1:1/1          1 Posts"},
      {"line_feeds", "a\n\rb\r\n\n\nc\r\rd\n"},
      {"byte_26", "one\x1atwo\r\nthree\x1a"},
      {"carriage_returns", "\r\r\r\n\r\n"},
      {"empty", ""},
  };
  for (const auto& [name, bytes] : files) {
    // The fuzzer takes 1 + byte % 64, so 0, 6 and 63 give the sizes in the names. The type has to
    // be char, so that adding the string puts one byte in front of it, a zero byte included.
    for (char buffer : {0, 6, 63}) {  // buffers of 1, 7 and 64 bytes
      corpus.seed(std::string(name) + "_" + std::to_string(buffer + 1), buffer + bytes);
    }
  }
}

/// Two bytes of header length, the header file, the text file.
std::string run_input(const AreaBuilder& area) {
  // The header has to stay below 65536 bytes, as higher bits of its length are dropped. A length
  // of 300 is written as 0x2C, 0x01. The braces below matter: in parentheses the two values would
  // mean a repeat count and a character.
  const std::size_t length = area.header().size();
  return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)} +
         area.header() + area.text();
}

/// Whole areas: the sample area, a few posts of each kind, and areas that fail.
void whole_run_seeds(const fs::path& root) {
  Corpus corpus(root, "whole_run_fuzz");
  corpus.seed("sample_area", run_input(quorvane::testing::sample_area()));
  corpus.seed("empty_area", run_input(AreaBuilder()));
  AreaBuilder mixed;
  // The key 1500 comes twice with other posts between, so its count has to be found again and
  // raised.
  mixed.network_post(1500).network_post(-2071).gateway_post(kGatewayTexts[0]).network_post(1500);
  corpus.seed("mixed", run_input(mixed));
  AreaBuilder odd_keys;
  odd_keys.gateway_post("a @1:2/3\n4 Fido\r").gateway_post("b @5:6\x1a/7\r").gateway_post("@\r");
  corpus.seed("odd_keys", run_input(odd_keys));
  AreaBuilder short_final;
  // The cut record has to be the last one added, because a record after it would fill the gap and
  // the header would no longer end early.
  short_final.network_post(7).raw_record(header_record("FIDO GATEWAY", 0, 1, 5).substr(0, 120));
  corpus.seed("short_final_gateway", run_input(short_final));
  AreaBuilder short_piece;
  short_piece.network_post(7).raw_record(header_record("Sysop", 8).substr(0, 90));
  corpus.seed("short_final_piece", run_input(short_piece));
  AreaBuilder long_text;
  // The text file is a single byte, while the post claims 40000.
  long_text.text_bytes("x").gateway_post_at(1, 40000);
  corpus.seed("text_length_too_long", run_input(long_text));
  AreaBuilder far_text;
  far_text.text_bytes("x").gateway_post_at(INT32_MIN, 1);
  corpus.seed("text_position_lowest", run_input(far_text));
  // 22 distinct keys of 3,000 bytes (the text's letters repeat only every 23 bytes) do not
  // fit the text store.
  std::string letters;
  // Post i starts at position i, so the last needs about 3,022 bytes and 3,100 are enough. The 22
  // keys add up to 66,000 bytes. Starts that lie 23 apart would give equal keys, so more posts
  // need a longer period, not just a higher loop limit.
  for (int i = 0; i < 3100; ++i) letters += static_cast<char>('a' + i % 23);
  AreaBuilder store_full;
  store_full.text_bytes(letters);
  for (int i = 1; i <= 22; ++i) store_full.gateway_post_at(i, 3000);
  corpus.seed("store_full", run_input(store_full));
}

/// The lists' seeds: a first byte for the piece size, then the list.
void list_seeds(const fs::path& root) {
  using quorvane::testing::checked_list;
  using quorvane::testing::crlf_lines;
  // check_list_reading turns the first byte into pieces of byte % 64 + 1, so \x07 below means 8
  // bytes at a time. A zero byte could not be put in front this way, as the plain literal would
  // count as empty.
  Corpus nodelist(root, "nodelist_reader_fuzz");
  // Line order carries meaning: a node belongs to the zone and host lines above it. Node 2 under
  // zone 1 and host 3 is 1:3/2, one of the addresses small_addresses asks for.
  const std::string nodes = crlf_lines({
                                ";S comment",
                                "Zone,1,Zone_One,Here,Keeper,1-555-0100,9600,CM",
                                "Region,2,Region_Two,There,Keeper,1-555-0102,9600,",
                                "Host,3,Net_Three,Town,Keeper,1-555-0103,9600,",
                                "Hub,1,Hub_One,Town,Keeper,1-555-0104,9600,",
                                ",2,Node_Two,Town,Keeper,1-555-0105,9600,CM,XA",
                                "Point,1,Point_One,Town,Keeper,-Unpublished-,300,",
                                "Pvt,3,Quiet,Town,Keeper,-Unpublished-,300,",
                                "Down,0,Gone,Town,Keeper,-Unpublished-,300,",
                                ",4,Too_Few",
                                "Zone,2,Zone_Two,Far,Keeper,1-555-0200,9600,",
                            }) +
                            "\x1a";
  nodelist.seed("every_keyword", "\x07" + checked_list(nodes));
  nodelist.seed("wrong_check", "\x01" + checked_list(nodes, 5, 1));
  Corpus pointlist(root, "pointlist_reader_fuzz");
  // Both bosses lie in the range of small_addresses, so that looking up points such as 1:3/2.1 can
  // find something.
  pointlist.seed("two_bosses", "\x03" + checked_list(crlf_lines({
                                            "Boss,1:3/2",
                                            ",1,Point_One,Town,Keeper,-Unpublished-,300,",
                                            "Pvt,2,Point_Two,Town,Keeper,-Unpublished-,300,",
                                            "Boss,2:1/0@fidonet",
                                            "Point,1,Far_Point,Far,Keeper,1-555,300,",
                                        })));
  Corpus bbs_list(root, "bbs_list_reader_fuzz");
  // Covers an entry on one line, one spread over two, a line of neither kind and a name whose
  // quote never closes.
  bbs_list.seed("entries", "\x05" + crlf_lines({
                                        "~1766620800",
                                        "@1     *310-798-9993  #14400 <  !$     [1]  \"Amber\"",
                                        "@2 *555-0102 #9600",
                                        "   [2] \"Two Lines\"",
                                        "other",
                                        "@3 *555-0103 \"Cut",
                                    }));
}

/// Areas for the list formats: each network, a gateway key equal to a network key, FidoNet
/// addresses holding a comma, a quote and control and upper bytes, counts beyond 16 bits.
void list_formats_seeds(const fs::path& root) {
  Corpus corpus(root, "list_formats_fuzz");
  auto system = [](std::string_view key, bool via_gateway, bool wide) {
    // The length has only the low 6 bits, so a key may be at most 63 bytes; a longer one would
    // spill into the flags. "1:105/42" through the gateway gives 8 | 0x40 = 0x48.
    const auto head =
        static_cast<unsigned char>(key.size() | (via_gateway ? 0x40 : 0) | (wide ? 0x80 : 0));
    return std::string(1, static_cast<char>(head)) + std::string(key);
  };
  // area_of reads one length byte, so a name may be at most 255 bytes; beyond that the length
  // wraps and the rest is read as systems.
  auto area = [](std::string_view name) {
    return std::string(1, static_cast<char>(name.size())) + std::string(name);
  };
  // The key " 1500" comes both from the network and through the gateway, and "1500" without its
  // blank is a third, separate system.
  corpus.seed("networks", area("AREA1.DAT") + system(" 1500", false, false) +
                              system(" 1500", true, false) + system("1:105/42", true, false) +
                              system(" 12000", false, true) + system("-2071", false, false) +
                              system("1500", true, false));
  corpus.seed("quotes", area("A,\"B\".DAT") + system("1:2/3,\"4\"", true, false) +
                            system("\"1:2\"", true, true));
  // The s suffix keeps the zero byte inside the key. The last system has an empty key and is the
  // byte 0x40 alone.
  corpus.seed("bytes", area("\x01\t\x7f\xff.DAT"s) +
                           system("1:\x00\x01\x1b\r\n\x7f\x80\xff"s, true, false) +
                           system("\x01\x02"s, true, false) + system("", true, false));
  corpus.seed("empty", area(""));
}

/// Pages whose texts from outside hold markup, references, quotes and bytes beyond ASCII:
/// the title, the area's name, what the node lists say, and keys of each network.
void html_page_seeds(const fs::path& root) {
  Corpus corpus(root, "html_page_fuzz");
  // input_of cuts three of these before any system: title, area name, then what the node lists
  // say. Leave one out and the first system is read as a text.
  auto text = [](std::string_view bytes) {
    return std::string(1, static_cast<char>(bytes.size())) + std::string(bytes);
  };
  auto system = [](std::string_view key, bool via_gateway) {
    return std::string(1, static_cast<char>(key.size() | (via_gateway ? 0x40 : 0))) +
           std::string(key);
  };
  corpus.seed("markup", text("<script>alert(1)</script>") + text("<b>\"'&amp;</td>.DAT") +
                            text("<i>Keeper & \"Co\" 'x'") + system(" 1500", false) +
                            system("1:105/42<b>", true) + system("\"><td>", true) +
                            system("-2071", false));
  // Some texts already look like references. They have to read back as those same characters, so
  // their & must itself be escaped on the page.
  corpus.seed("bytes", text("\x8e\xff\x01&#39;"s) + text("\x00\x7f\x80.DAT"s) + text("&lt;\x1b"s) +
                           system("1:2/3\x00\xe4"s, true) + system("", true) +
                           system("1:2/3", true));
  // Three zero length bytes and no systems: the page is built with every text empty and no post
  // counted.
  corpus.seed("empty", text("") + text("") + text(""));
}

}  // namespace

// Returns 2 for a wrong call, 1 when a step throws and 0 when all seeds are written. After a
// failure the seeds written so far stay on disk.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus DIR\n");
    return 2;
  }
  try {
    // A new seeds function has to be called here as well, or its fuzzer gets no directory.
    origin_key_seeds(argv[1]);
    number_read_seeds(argv[1]);
    format_template_seeds(argv[1]);
    report_line_seeds(argv[1]);
    line_reader_seeds(argv[1]);
    whole_run_seeds(argv[1]);
    list_seeds(argv[1]);
    list_formats_seeds(argv[1]);
    html_page_seeds(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_corpus: %s\n", e.what());
    return 1;
  }
  return 0;
}
