/*
 * Renders patterns such as "{1} has {2}" in a German UTF-8 locale and compares the text, with the
 * options inside the braces choosing how an argument is shown. The fixture makes the locale before
 * the body of a test runs; a test then either takes a string from str(locale) or writes the format
 * object to a stream. Stream tests also check what a call leaves behind, such as flags, precision,
 * zone and error state. The tests of long output approach the limit of one call from both sides.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <quarn/locale/as.hpp>
#include <quarn/locale/detail/format_parser.hpp>
#include <quarn/locale/format.hpp>
#include <quarn/locale/generator.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "test_support.hpp"

namespace ql = quarn::locale;
namespace as = quarn::locale::as;
using quarn::locale::format;
using quarn::locale::wformat;

namespace {

class Format : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the generator call, which looks up de_DE.UTF-8 among the locales set up
    // here.
    locale_test::use_private_locales();
    de_ = ql::generator()("de_DE.UTF-8");
  }
  std::locale de_;
};

TEST_F(Format, Placeholders) {
  const std::string name = "Ann";
  const struct {
    const char* pattern;
    // Null where the text is too long to write out; then only its length is compared.
    const char* expected;
  } cases[] = {
      {"{1} has {2}", "Ann has 1234567"},
      {"{2} {1} {2}", "1234567 Ann 1234567"},
      {"{2,number}", "1.234.567"},
      {"{2,num=hex}|{2}", "12d.687|1234567"},
      {"{3,number,p=3}", "2,5"},
      {"{3,num=fix,p=2}", "2,50"},
      {"{2,currency}", "1.234.567,00 \xE2\x82\xAC"},
      {"{2,cur=iso}", "1.234.567,00 EUR"},
      {"{2,percent}", "1.234.567"},
      {"{4,date=long,gmt}", "14.11.2023"},
      {"{4,time,tz=GMT+2}", "00:13:20"},
      {"{4,dt,gmt}", "Di 14 Nov 2023 22:13:20 GMT"},
      {"{4,ftime='%d.%m.%Y, %H:%M',gmt}", "14.11.2023, 22:13"},
      {"{4,strftime='it''s %Y',gmt}", "it's 2023"},
      {"[{1,w=6}]", "[   Ann]"},
      {"[{1,w=6,left}]", "[Ann   ]"},
      {"[{1,width=+5,<}]", "[Ann  ]"},
      {"[{1,w=5,>}]", "[  Ann]"},
      {"[{1,w=12px}]", "[Ann]"},
      {"{{1}} }} } {", "{1} } } "},
      {"{ 1 , w = 4 }", " Ann"},
      {"{1,unknown=x,Number}", "Ann"},
      {"{1,+2}", "1234567"},
      {"{0}{5}{-1}{}{x}|", "|"},
      {"a{1", "a"},
      {"a{1,date='%Y}", "a"},
      {"a{1,tz=GMT,}b", "aAnnb"},
      {"{1,w=999999999}", nullptr},
  };
  // This is 14 November 2023, 22:13:20 in GMT, so tz=GMT+2 gives 00:13:20, already on the next
  // day.
  const std::time_t moment = 1700000000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string text = (format(c.pattern) % name % 1234567 % 2.5 % moment).str(de_);
    // The width 999999999 is cut to max_width, and "Ann" is padded to just that length.
    if (c.expected)
      EXPECT_EQ(text, c.expected);
    else
      EXPECT_EQ(text.size(), static_cast<std::size_t>(ql::detail::format_parser::max_width));
  }
}

TEST_F(Format, StreamStateIsRestoredAfterEachPlaceholder) {
  std::ostringstream out;
  out.imbue(de_);
  out.precision(4);
  out << as::currency << as::time_zone("UTC+1");
  // Overrides base, width, precision, zone and locale for one argument: 255 is "ff", padded with
  // six spaces to width 8.
  out << format("{1,number=hex,w=8,p=2,tz=GMT,locale=de_DE.ISO-8859-15}") % 255;
  EXPECT_EQ(out.str(), "      ff");
  EXPECT_EQ(out.width(), 0);
  EXPECT_EQ(out.precision(), 4);
  EXPECT_EQ(out.flags() & std::ios_base::basefield, std::ios_base::dec);
  EXPECT_EQ(ql::ios_info::get(out).display_flags(), ql::flags::currency);
  EXPECT_EQ(ql::ios_info::get(out).time_zone(), "UTC+1");
  EXPECT_TRUE(out.getloc() == de_);
}

TEST_F(Format, LocaleOptionChangesOnlyThatPlaceholder) {
  // German and Russian both write 1,5, so it is the C locale in the second pattern that makes the
  // switch and the return visible.
  EXPECT_EQ((format("{1,num} {1,num,locale=ru_RU.KOI8-R} {1,num}") % 1.5).str(de_),
            "1,5 1,5 1,5");
  EXPECT_EQ((format("{1,num,locale=C} {1,num}") % 1.5).str(de_), "1.5 1,5");
}

TEST_F(Format, WideFormat) {
  EXPECT_EQ((wformat(L"{1}: {2,cur} {3,ftime='%B',gmt}") % L"x" % 2.5 % 1710000000L).str(de_),
            L"x: 2,50 \u20AC M\u00E4rz");
}

TEST_F(Format, ManipulatorsStayUntilChanged) {
  std::ostringstream out;
  out.imbue(de_);
  out << as::number << 1000 << ' ' << 2000 << ' ' << as::posix << 3000 << ' '
      << as::ftime("%Y") << as::gmt << 0 << ' ' << as::date << as::date_long << 0;
  EXPECT_EQ(out.str(), "1.000 2.000 3000 1970 01.01.1970");
  EXPECT_EQ(ql::ios_info::get(out).date_flags(), ql::flags::date_long);
}

// A pattern cannot multiply its size by repeating wide placeholders or long arguments: one
// call stops at 16 times the pattern and each argument's first output, plus 1 Mi characters.
TEST_F(Format, OutputOfOneCallIsBounded) {
  std::string pattern;
  for (int i = 0; i < 100000; ++i) pattern += "{1,w=4096}";
  // The pattern has 100000 x 10 characters and the argument's first output 4096, so the limit is
  // 1048576 + 16 x 1004096 = 17114112, far below the 409600000 that the placeholders ask for.
  const std::size_t limit = (1u << 20) + 16 * (pattern.size() + 4096);
  std::ostringstream out;
  try {
    out << format(pattern) % "x";
    ADD_FAILURE() << "no exception";
  } catch (const std::length_error& e) {
    EXPECT_EQ(std::string(e.what()), "quarn::locale::format: output longer than " +
                                         std::to_string(limit) +
                                         " characters, the limit for a pattern of 1000000 "
                                         "characters and its arguments");
  }
  // The text up to the limit stays in the stream; badbit tells that it is cut off.
  EXPECT_TRUE(out.bad());
  EXPECT_EQ(out.str().size(), limit);
  // The same for wide patterns, and for a short pattern that repeats a long argument.
  std::wstring wide_pattern;
  for (int i = 0; i < 1000; ++i) wide_pattern += L"{1,w=4096}";
  EXPECT_THROW((wformat(wide_pattern) % L"x").str(), std::length_error);
  const std::string block(100000, 'a');
  std::string repeats;
  // 100 x 100000 is 10000000 characters, against a limit of 1048576 + 16 x (300 + 100000) =
  // 2653376.
  for (int i = 0; i < 100; ++i) repeats += "{1}";
  EXPECT_THROW((format(repeats) % block).str(), std::length_error);
}

TEST_F(Format, LongArgumentsAndSensibleRepeatsPass) {
  const std::string big(5000000, 'b');
  EXPECT_EQ((format("<{1}>") % big).str(), "<" + big + ">");
  // 15000000 characters pass, since the limit grows by 16 times the 5000000 of the argument's
  // first output.
  EXPECT_EQ((format("{1}{1}{1}{2}") % big % 7).str().size(), 3 * big.size() + 1);
  std::string pattern;
  // 200 x 4096 is 819200, which fits in the fixed part of 1048576 alone.
  for (int i = 0; i < 200; ++i) pattern += "{1,w=4096}";
  EXPECT_EQ((format(pattern) % "x").str().size(), 200u * 4096);
  // A failed stream writes nothing and throws nothing.
  std::ostringstream failed;
  failed.setstate(std::ios_base::failbit);
  failed << format("{1} {1}") % big;
  EXPECT_EQ(failed.str(), "");
  // State and exception mask of the stream are its own again after the call.
  std::ostringstream out;
  out.exceptions(std::ios_base::badbit);
  out << format("a{1}") % 1 << 'b';
  EXPECT_EQ(out.str(), "a1b");
  EXPECT_TRUE(out.good());
}

}  // namespace
