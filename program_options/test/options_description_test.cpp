// Option names, matching and lookup.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>

#include <string>

namespace po = quarn::program_options;
namespace style = po::command_line_style;

namespace {

// Checks how a names string turns into long and short names, how typed text is matched against
// them, and how a group looks an option up. The single-option tests build a description from a
// names string, mostly one per table row, and compare what it reports. The group tests register
// options through add_options() and then search with find() or find_nothrow(), whose second
// argument permits abbreviations.
TEST(OptionDescription, NameSplitting) {
  struct row {
    const char* names;
    const char* short_name_display;  // canonical display with allow_dash_for_short
    std::size_t long_count;
    const char* first_long;
    const char* format_name;
  };
  // A one-character piece after the last comma is the short name: "a,b,c" gives short "-c" and two
  // long names, of which format_name() shows the first. In "in,input" the last piece is longer, so
  // both are long names and the display falls back to a bare "in". A lone "v" without a comma is a
  // long name, hence "--v".
  const row rows[] = {
      {"help,h", "-h", 1, "help", "-h [ --help ]"},
      {",v", "-v", 0, "", "-v"},
      {"v", "v", 1, "v", "--v"},
      {"a,b,c", "-c", 2, "a", "-c [ --a ]"},
      {"in,input", "in", 2, "in", "--in"},
      {"trailing,", "trailing", 1, "trailing", "--trailing"},
      {"include*", "include*", 1, "include*", "--include*"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.names);
    const po::option_description d(r.names, new po::untyped_value(true));
    EXPECT_EQ(d.long_names().second, r.long_count);
    EXPECT_EQ(d.long_name(), r.first_long);
    EXPECT_EQ(d.format_name(), r.format_name);
    EXPECT_EQ(d.canonical_display_name(style::allow_dash_for_short), r.short_name_display);
  }
  const po::option_description none("", new po::untyped_value(true));
  // With no long names the pointer is null, so callers must check the count before reading through
  // it.
  EXPECT_EQ(none.long_names().first, nullptr);
  EXPECT_EQ(none.long_names().second, 0u);
}

TEST(OptionDescription, CanonicalDisplayNameByStyle) {
  const po::option_description d("help,h", new po::untyped_value(true));
  // One style bit at a time picks both the prefix and the name; style 0 gives the long name
  // without a prefix.
  EXPECT_EQ(d.canonical_display_name(style::allow_long), "--help");
  EXPECT_EQ(d.canonical_display_name(style::allow_dash_for_short), "-h");
  EXPECT_EQ(d.canonical_display_name(style::allow_slash_for_short), "/h");
  EXPECT_EQ(d.canonical_display_name(style::allow_long_disguise), "-help");
  EXPECT_EQ(d.canonical_display_name(0), "help");
}

TEST(OptionDescription, Matching) {
  using m = po::option_description;
  struct row {
    const char* names;
    const char* typed;
    bool partial, long_any_case, short_any_case;
    m::match_result expected;
    const char* key;
  };
  // A name ending in "*" reports match_partial even with partial off, and also when nothing
  // follows the stem. With ",V" there is no long name, so the key is "-V" as registered, whatever
  // case was typed.
  const row rows[] = {
      {"help,h", "help", false, false, false, m::match_exact, "help"},
      {"help,h", "hel", false, false, false, m::match_none, "help"},
      {"help,h", "hel", true, false, false, m::match_partial, "help"},
      {"help,h", "-h", false, false, false, m::match_exact, "help"},
      {"help,h", "HELP", false, false, false, m::match_none, "help"},
      {"help,h", "HELP", false, true, false, m::match_exact, "help"},
      {"verbose,v", "-V", false, false, true, m::match_exact, "verbose"},
      {",V", "-v", false, false, true, m::match_exact, "-V"},
      {",V", "-v", false, false, false, m::match_none, "-V"},
      {"include*", "include-path", false, false, false, m::match_partial, "include-path"},
      {"include*", "include", false, false, false, m::match_partial, "include"},
      {"include*", "exclude", true, false, false, m::match_none, "exclude"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.names) + " <- " + r.typed);
    const po::option_description d(r.names, new po::untyped_value(true));
    EXPECT_EQ(d.match(r.typed, r.partial, r.long_any_case, r.short_any_case), r.expected);
    // The key does not depend on a match: "exclude" fails against "include*" and still comes back
    // as the key.
    EXPECT_EQ(d.key(r.typed), r.key);
  }
}

TEST(OptionsDescription, FindWithAbbreviationsAndAmbiguity) {
  po::options_description desc;
  desc.add_options()("verbose", "")("version", "");
  EXPECT_EQ(desc.find("verb", true).long_name(), "verbose");
  // "verb" begins only one name, but with abbreviations off it finds nothing, which find_nothrow()
  // reports as null.
  EXPECT_EQ(desc.find_nothrow("verb", false), nullptr);
  try {
    desc.find("ver", true);
    FAIL() << "ver is ambiguous";
  } catch (const po::ambiguous_option& e) {
    EXPECT_EQ(e.alternatives(), (std::vector<std::string>{"verbose", "version"}));
  }
  try {
    desc.find("nothing", true);
    FAIL() << "nothing is not an option";
  } catch (const po::unknown_option& e) {
    EXPECT_STREQ(e.what(), "unrecognised option");
  }
  // An exact name wins over the abbreviation of a longer one.
  po::options_description levels;
  levels.add_options()("verbose", "")("verbose-level", po::value<int>(), "");
  EXPECT_EQ(levels.find("verbose", true).long_name(), "verbose");
  // "verbo" equals neither name and begins both, so no exact match settles it.
  EXPECT_THROW(levels.find("verbo", true), po::ambiguous_option);
}

TEST(OptionsDescription, GroupsShareTheirOptions) {
  po::options_description general("General");
  general.add_options()("help", "");
  po::options_description all;
  all.add_options()("level", po::value<int>(), "");
  all.add(general);
  ASSERT_EQ(all.options().size(), 2u);
  EXPECT_EQ(all.find("help", false).long_name(), "help");
  // Added options follow those already in the group: level is at index 0 and help at index 1.
  EXPECT_EQ(all.options()[1], general.options()[0]);
}

}  // namespace
