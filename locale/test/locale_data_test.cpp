// Locale names and where the default one comes from.
#include <gtest/gtest.h>

#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>
#include <stdexcept>
#include <string>

#include "test_support.hpp"

using quarn::locale::util::locale_data;

namespace {

struct Parsed {
  std::string name;
  const char* language;
  const char* script;
  const char* country;
  const char* encoding;
  const char* variant;
  bool utf8;
  // What to_string() puts together from the parts.
  const char* normal;
};

// Parsing settles the case: language (apart from "C") and variant lower, script with a capital,
// country and encoding upper. POSIX spellings become "C", and US-ASCII, the encoding when none is
// given, is left out of the normal form, so "en_US.us_ascii" gives "en_US". "UTF8" and "UTF_8"
// count as UTF-8 but keep their punctuation. A variant may hold "../../etc", so a name that parses
// is not yet fit for building a path.
const Parsed parsed_names[] = {
    {"en_US.UTF-8", "en", "", "US", "UTF-8", "", true, "en_US.UTF-8"},
    {"EN_us.utf8", "en", "", "US", "UTF8", "", true, "en_US.UTF8"},
    {"C", "C", "", "", "US-ASCII", "", false, "C"},
    {"c", "C", "", "", "US-ASCII", "", false, "C"},
    {"POSIX", "C", "", "", "US-ASCII", "", false, "C"},
    {"posix", "C", "", "", "US-ASCII", "", false, "C"},
    {"C.UTF-8", "C", "", "", "UTF-8", "", true, "C.UTF-8"},
    {"en_US_POSIX", "C", "", "", "US-ASCII", "", false, "C"},
    {"sr_latn_RS", "sr", "Latn", "RS", "US-ASCII", "", false, "sr_Latn_RS"},
    {"zh-Hant-TW", "zh", "Hant", "TW", "US-ASCII", "", false, "zh_Hant_TW"},
    {"C_Latn", "C", "Latn", "", "US-ASCII", "", false, "C_Latn"},
    {"es_419", "es", "", "419", "US-ASCII", "", false, "es_419"},
    {"de_DE.iso-8859-15@EURO", "de", "", "DE", "ISO-8859-15", "euro", false, "de_DE.ISO-8859-15@euro"},
    {"de_DE@euro", "de", "", "DE", "US-ASCII", "euro", false, "de_DE@euro"},
    {"de.Utf_8", "de", "", "", "UTF_8", "", true, "de.UTF_8"},
    {"en_US.us_ascii", "en", "", "US", "US_ASCII", "", false, "en_US"},
    {"ja_JP.eucJP", "ja", "", "JP", "EUCJP", "", false, "ja_JP.EUCJP"},
    {"de_DE@../../etc", "de", "", "DE", "US-ASCII", "../../etc", false, "de_DE@../../etc"},
};

TEST(LocaleData, ParsesNamesIntoTheirParts) {
  for (const Parsed& p : parsed_names) {
    SCOPED_TRACE(p.name);
    locale_data d;
    ASSERT_TRUE(d.parse(p.name));
    EXPECT_EQ(d.language(), p.language);
    EXPECT_EQ(d.script(), p.script);
    EXPECT_EQ(d.country(), p.country);
    EXPECT_EQ(d.encoding(), p.encoding);
    EXPECT_EQ(d.variant(), p.variant);
    EXPECT_EQ(d.is_utf8(), p.utf8);
    EXPECT_EQ(d.has_utf8_encoding(), p.utf8);
    EXPECT_EQ(d.to_string(), p.normal);
    EXPECT_EQ(locale_data(p.name).to_string(), p.normal);
  }
}

TEST(LocaleData, RejectsWhatIsNotALocaleName) {
  // A separator needs a part after it, two digits are no country although "es_419" parses, and "C"
  // takes no country or variant here. "de\0DE" is given with its length, since the literal alone
  // would end at the NUL.
  const std::string bad_names[] = {
      "", "de1", "C_US", "C@euro", "en_US.", "en_US.@euro", "en_US@", "en_12", "en_U1", "_DE",
      ".UTF-8", "@euro", "de_", "d\xC3\xA9_DE", "de_D\xC3\x89", std::string("de\0DE", 5),
      "../../etc", "de_DE/x", std::string(10240, 'a') + "_" + std::string(10240, '.'),
  };
  for (const std::string& name : bad_names) {
    // The longest name has 20481 characters, so the trace shows the first 40.
    SCOPED_TRACE(testing::PrintToString(name.substr(0, 40)));
    locale_data d;
    EXPECT_FALSE(d.parse(name));
    try {
      locale_data thrown(name);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      // what() ends at an embedded NUL.
      EXPECT_STREQ(e.what(), ("Failed to parse locale name: " + name).c_str());
    }
  }
}

TEST(LocaleData, KeepsWhatParsedBeforeAFailure) {
  locale_data d;
  // The encoding before "@" is empty, so parsing stops there, with "de" and "DE" already stored. A
  // caller that goes on after false has a half-filled object; the next parse starts afresh and
  // clears the country.
  EXPECT_FALSE(d.parse("de_DE.@x"));
  EXPECT_EQ(d.language(), "de");
  EXPECT_EQ(d.country(), "DE");
  EXPECT_TRUE(d.parse("C"));
  EXPECT_EQ(d.country(), "");
  d.reset();
  EXPECT_EQ(d.to_string(), "C");
  EXPECT_EQ(d.encoding(), "US-ASCII");
  EXPECT_FALSE(d.is_utf8());
}

TEST(LocaleData, EncodingSetterCasesAndFlagsUtf8) {
  locale_data d("de_DE");
  EXPECT_TRUE(d.encoding("utf-8").is_utf8());
  EXPECT_EQ(d.encoding(), "UTF-8");
  // The second argument false keeps the spelling; the UTF-8 flag is still worked out.
  EXPECT_EQ(d.encoding("utf8", false).encoding(), "utf8");
  EXPECT_TRUE(d.is_utf8());
  EXPECT_FALSE(d.encoding("latin1").is_utf8());
  EXPECT_EQ(d.to_string(), "de_DE.LATIN1");
}

TEST(SystemLocale, FirstNonEmptyOfLcAllLcCtypeLang) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    const char* expected;
  };
  // A variable that is set but empty is passed over like one that is not set: the first case goes
  // on to LANG. The name comes back as found, even "../../etc", without being parsed or refused.
  const Case cases[] = {
      {"", nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
      {nullptr, nullptr, nullptr, "C"},
      {"", "", "", "C"},
      {"fr_FR", "de_DE", "en_US", "fr_FR"},
      {nullptr, "ru_RU.KOI8-R", "en_US", "ru_RU.KOI8-R"},
      {nullptr, nullptr, "../../etc", "../../etc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Named objects, so that the variables keep these values until the end of the loop body.
    const locale_test::scoped_env a("LC_ALL", c.lc_all);
    const locale_test::scoped_env b("LC_CTYPE", c.lc_ctype);
    const locale_test::scoped_env l("LANG", c.lang);
    EXPECT_EQ(quarn::locale::util::get_system_locale(), c.expected);
    EXPECT_EQ(quarn::locale::util::get_system_locale(true), c.expected);
  }
}

}  // namespace
