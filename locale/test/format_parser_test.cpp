/*
 * Drives format_parser with key and value pairs and reads back what they did to a real output
 * stream. A key can act in three places: the standard flags, width, precision and locale of the
 * stream, the ios_info record attached to it, or the argument position that the parser itself
 * keeps. The tables pair keys or values with the expected state and use a new stream for each row,
 * so that nothing carries over. The last test changes many settings through one parser and checks
 * that restore brings back the values from before it.
 */
#include <gtest/gtest.h>

#include <quarn/locale/detail/format_parser.hpp>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/info.hpp>
#include <quarn/locale/time_zone.hpp>
#include <sstream>

#include "test_support.hpp"

namespace ql = quarn::locale;
namespace qf = quarn::locale::flags;
using quarn::locale::detail::format_parser;

namespace {

// The parser is handed the stream as a void pointer along with this function. Going through
// std::ostream matters: its imbue also passes the locale on to the stream buffer, which the
// non-virtual ios_base::imbue does not do.
void imbue_stream(void* stream, const std::locale& loc) {
  static_cast<std::ostream*>(stream)->imbue(loc);
}

// A row lists the complete expected state, not just the field its key is about, so a key that also
// disturbs another setting fails.
struct flag_case {
  const char* key;
  const char* value;
  unsigned long display;
  unsigned long currency;
  unsigned long date;
  unsigned long time;
  std::ios_base::fmtflags base;
  std::ios_base::fmtflags floatfield;
  std::ios_base::fmtflags adjust;
};

// The values a row expects where its key changes nothing: dec is the base of a new stream, none
// means no floatfield bit, and right is set by the test beforehand.
constexpr std::ios_base::fmtflags dec = std::ios_base::dec;
constexpr std::ios_base::fmtflags none{};
constexpr std::ios_base::fmtflags right = std::ios_base::right;

// Some rows fix what happens to unknown words. Values are case-sensitive: "HEX" still selects
// number but leaves the base at dec, and "huge" selects date without a length. An unknown key such
// as "Number" leaves the display at posix. The dt and datetime keys set the date and the time
// length together, and the alignment keys leave the display alone.
const flag_case flag_cases[] = {
    {"num", "", qf::number, 0, 0, 0, dec, none, right},
    {"number", "hex", qf::number, 0, 0, 0, std::ios_base::hex, none, right},
    {"number", "oct", qf::number, 0, 0, 0, std::ios_base::oct, none, right},
    {"number", "sci", qf::number, 0, 0, 0, dec, std::ios_base::scientific, right},
    {"num", "scientific", qf::number, 0, 0, 0, dec, std::ios_base::scientific, right},
    {"num", "fix", qf::number, 0, 0, 0, dec, std::ios_base::fixed, right},
    {"number", "fixed", qf::number, 0, 0, 0, dec, std::ios_base::fixed, right},
    {"number", "HEX", qf::number, 0, 0, 0, dec, none, right},
    {"cur", "", qf::currency, 0, 0, 0, dec, none, right},
    {"currency", "iso", qf::currency, qf::money_iso, 0, 0, dec, none, right},
    {"cur", "nat", qf::currency, qf::money_national, 0, 0, dec, none, right},
    {"currency", "national", qf::currency, qf::money_national, 0, 0, dec, none, right},
    {"per", "", qf::percent, 0, 0, 0, dec, none, right},
    {"percent", "", qf::percent, 0, 0, 0, dec, none, right},
    {"date", "s", qf::date, 0, qf::date_short, 0, dec, none, right},
    {"date", "medium", qf::date, 0, qf::date_medium, 0, dec, none, right},
    {"date", "l", qf::date, 0, qf::date_long, 0, dec, none, right},
    {"date", "full", qf::date, 0, qf::date_full, 0, dec, none, right},
    {"date", "huge", qf::date, 0, 0, 0, dec, none, right},
    {"time", "short", qf::time, 0, 0, qf::time_short, dec, none, right},
    {"time", "f", qf::time, 0, 0, qf::time_full, dec, none, right},
    {"dt", "m", qf::datetime, 0, qf::date_medium, qf::time_medium, dec, none, right},
    {"datetime", "long", qf::datetime, 0, qf::date_long, qf::time_long, dec, none, right},
    {"spell", "", qf::spellout, 0, 0, 0, dec, none, right},
    {"spellout", "", qf::spellout, 0, 0, 0, dec, none, right},
    {"ord", "", qf::ordinal, 0, 0, 0, dec, none, right},
    {"ordinal", "", qf::ordinal, 0, 0, 0, dec, none, right},
    {"left", "", qf::posix, 0, 0, 0, dec, none, std::ios_base::left},
    {"<", "", qf::posix, 0, 0, 0, dec, none, std::ios_base::left},
    {"right", "", qf::posix, 0, 0, 0, dec, none, right},
    {">", "", qf::posix, 0, 0, 0, dec, none, right},
    {"Number", "", qf::posix, 0, 0, 0, dec, none, right},
    {"unknown", "x", qf::posix, 0, 0, 0, dec, none, right},
};

TEST(FormatParser, EveryKeySetsItsField) {
  for (const flag_case& c : flag_cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    std::ostringstream out;
    // A new stream has no adjustfield bit set. Starting from right shows that "left" replaces the
    // old bit and that other keys keep it.
    out.setf(std::ios_base::right, std::ios_base::adjustfield);
    format_parser parser(out, &out, imbue_stream);
    parser.set_one_flag(c.key, c.value);
    const ql::ios_info& info = ql::ios_info::get(out);
    EXPECT_EQ(info.display_flags(), c.display);
    EXPECT_EQ(info.currency_flags(), c.currency);
    EXPECT_EQ(info.date_flags(), c.date);
    EXPECT_EQ(info.time_flags(), c.time);
    EXPECT_EQ(out.flags() & std::ios_base::basefield, c.base);
    EXPECT_EQ(out.flags() & std::ios_base::floatfield, c.floatfield);
    EXPECT_EQ(out.flags() & std::ios_base::adjustfield, c.adjust);
    // A named key must not select an argument; -1 means that none was chosen.
    EXPECT_EQ(parser.get_position(), -1);
  }
}

TEST(FormatParser, NumericKeysSelectTheArgument) {
  // Keys count arguments from 1 and positions from 0, so "3" gives 2 and "0" gives no position.
  // One plus sign is accepted, but the whole key must be a number, so "3a" is refused. A number
  // too large for int is held at 2147483647 and then lowered by one.
  const struct {
    const char* key;
    int position;
  } cases[] = {{"3", 2}, {"+3", 2}, {"1", 0}, {"0", -1}, {"+-5", -1}, {"3a", -1}, {"+", -1},
               {"", -1}, {"2147483647", 2147483646}, {"99999999999999999999", 2147483646}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::ostringstream out;
    format_parser parser(out, &out, imbue_stream);
    parser.set_one_flag(c.key, "");
    EXPECT_EQ(parser.get_position(), c.position);
  }
}

TEST(FormatParser, WidthAndPrecisionAreWholeBoundedIntegers) {
  const struct {
    const char* value;
    std::streamsize expected;
  } cases[] = {{"12", 12},
               {"+12", 12},
               {"12px", 0},
               {"-3", 0},
               {"", 0},
               {"999999999", format_parser::max_width},
               {"99999999999999999999999", format_parser::max_width}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::ostringstream out;
    // A new stream has width 0 but precision 6. With precision at 0 too, one expected value serves
    // both, including the rows whose value is refused.
    out.precision(0);
    format_parser parser(out, &out, imbue_stream);
    parser.set_one_flag("w", c.value);
    parser.set_one_flag("precision", c.value);
    EXPECT_EQ(out.width(), c.expected);
    EXPECT_EQ(out.precision(), c.expected);
  }
}

TEST(FormatParser, TimeZoneKeys) {
  // Sets a global zone that differs from the other zones used here, so the result of "local" can
  // come from nowhere else.
  ql::time_zone::global("UTC+3");
  std::ostringstream out;
  format_parser parser(out, &out, imbue_stream);
  parser.set_one_flag("gmt", "");
  EXPECT_EQ(ql::ios_info::get(out).time_zone(), "GMT");
  parser.set_one_flag("tz", "GMT+2");
  EXPECT_EQ(ql::ios_info::get(out).time_zone(), "GMT+2");
  parser.set_one_flag("local", "");
  EXPECT_EQ(ql::ios_info::get(out).time_zone(), "UTC+3");
  parser.set_one_flag("timezone", "EST");
  EXPECT_EQ(ql::ios_info::get(out).time_zone(), "EST");
  // The global zone is shared by the whole process, so UTC+3 must not stay behind for other tests.
  ql::time_zone::global("");
}

TEST(FormatParser, RestorePutsTheStreamBack) {
  locale_test::use_private_locales();
  std::ostringstream out;
  const std::locale original = ql::generator()("de_DE.UTF-8");
  out.imbue(original);
  // Precision 3, the currency display and GMT all differ from a new stream's settings and from
  // what the keys set below, so restore cannot pass by resetting to defaults.
  out.precision(3);
  ql::ios_info::get(out).display_flags(qf::currency);
  ql::ios_info::get(out).time_zone("GMT");
  {
    format_parser parser(out, &out, imbue_stream);
    parser.set_one_flag("number", "hex");
    parser.set_one_flag("w", "10");
    parser.set_one_flag("p", "7");
    parser.set_one_flag("tz", "UTC-1");
    // The name takes the stream's encoding: ru_RU.UTF-8.
    parser.set_one_flag("locale", "ru_RU");
    EXPECT_NE(std::use_facet<std::numpunct<char>>(out.getloc()).thousands_sep(), '.');
    // The generator's locale carries the ql::info facet and the one installed by the key does not,
    // which shows that the locale as a whole was exchanged.
    EXPECT_FALSE(std::has_facet<ql::info>(out.getloc()));
    // A second change of locale: restore must return to the one before the first change, not to
    // ru_RU.
    parser.set_one_flag("locale", "de_DE.ISO-8859-15");
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(out.getloc()).thousands_sep(), '.');
    parser.restore();
  }
  EXPECT_EQ(out.width(), 0);
  EXPECT_EQ(out.precision(), 3);
  EXPECT_EQ(out.flags() & std::ios_base::basefield, std::ios_base::dec);
  EXPECT_EQ(ql::ios_info::get(out).display_flags(), qf::currency);
  EXPECT_EQ(ql::ios_info::get(out).time_zone(), "GMT");
  // The German separator alone would not tell the original from de_DE.ISO-8859-15. The info facet
  // does, and use_facet throws if it is absent.
  EXPECT_EQ(std::use_facet<ql::info>(out.getloc()).name(), "de_DE.UTF-8");
}

}  // namespace
