// Number, money and time output and input through generated locales, checked against the C
// library's printf, strfmon and strftime with the same named locale.
#include <gtest/gtest.h>
#include <locale.h>
#include <monetary.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iterator>
#include <limits>
#include <quarn/locale/as.hpp>
#include <quarn/locale/date_time.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/util/locale_data.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "test_support.hpp"

namespace ql = quarn::locale;
namespace as = quarn::locale::as;

namespace {

// The C library's formatting in one named locale.
class c_locale {
 public:
  explicit c_locale(const char* name) : loc_(newlocale(LC_ALL_MASK, name, nullptr)) {}
  c_locale(const c_locale&) = delete;
  c_locale& operator=(const c_locale&) = delete;
  ~c_locale() {
    if (loc_) freelocale(loc_);
  }
  bool ok() const { return loc_ != nullptr; }

  template <class... Args>
  std::string printf(const char* format, Args... args) const {
    const locale_t previous = uselocale(loc_);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    uselocale(previous);
    return buffer;
  }

  // `format` takes a double, or a long double with 'L'.
  template <class Value>
  std::string strfmon(const char* format, Value value) const {
    std::vector<char> buffer(8192);
    const ssize_t n = strfmon_l(buffer.data(), buffer.size(), loc_, format, value);
    return n < 0 ? "" : std::string(buffer.data(), static_cast<std::size_t>(n));
  }

  std::string strftime(const char* format, std::time_t t) const {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[256];
    const std::size_t n = strftime_l(buffer, sizeof buffer, format, &tm, loc_);
    return std::string(buffer, n);
  }

 private:
  locale_t loc_;
};

class Numeric : public ::testing::Test {
 protected:
  void SetUp() override { locale_test::use_private_locales(); }

  template <class Manipulator, class Value>
  std::string show(const std::locale& loc, Manipulator manipulator, Value value,
                   const char* zone = "GMT") const {
    std::ostringstream out;
    out.imbue(loc);
    out << as::time_zone(zone) << manipulator << value;
    return out.str();
  }

  ql::generator gen;
};

// Locales whose separators fit one char. (fr_FR.UTF-8 separates thousands with U+202F: see
// Utf8FromWidePunctuation.)
const char* const named_locales[] = {"de_DE.UTF-8", "de_DE.ISO-8859-15", "ru_RU.KOI8-R"};

TEST_F(Numeric, NumbersMatchPrintfWithGrouping) {
  for (const char* name : named_locales) {
    SCOPED_TRACE(name);
    const c_locale c(name);
    ASSERT_TRUE(c.ok());
    const std::locale loc = gen(name);
    EXPECT_EQ(show(loc, as::number, 1234567L), c.printf("%'ld", 1234567L));
    EXPECT_EQ(show(loc, as::number, -42L), c.printf("%'ld", -42L));
    std::ostringstream fixed;
    fixed.imbue(loc);
    fixed << std::fixed << std::setprecision(2) << as::number << 1234567.25;
    EXPECT_EQ(fixed.str(), c.printf("%'.2f", 1234567.25));
    // Shown exactly like number.
    EXPECT_EQ(show(loc, as::percent, 1234567L), show(loc, as::number, 1234567L));
  }
}

TEST_F(Numeric, PosixIgnoresTheLocale) {
  const std::locale loc = gen("de_DE.UTF-8");
  std::ostringstream out;
  out.imbue(loc);
  out << std::fixed << std::setprecision(2) << as::posix << std::setw(12) << 1234567.25 << '|'
      << 42L;
  EXPECT_EQ(out.str(), "  1234567.25|42");
}

// uk_UA and da_DK separate with sep_by_space = 2 (uk_UA: sign before the amount, symbol after
// it; da_DK: sign after the symbol); C and C.UTF-8 have no currency at all.
const char* const money_locales[] = {"de_DE.UTF-8", "de_DE.ISO-8859-15", "ru_RU.KOI8-R",
                                     "en_US.UTF-8", "uk_UA.UTF-8",       "da_DK.UTF-8",
                                     "C",           "C.UTF-8"};

TEST_F(Numeric, CurrencyMatchesStrfmon) {
  // Below 1000: uk_UA and ru_RU group thousands with a separator no narrow facet can hold.
  const double amounts[] = {7.25, -7.25, 0.5, -0.25, 0.0, 0.004, -0.004, 1.0, 999.99};
  for (const char* name : money_locales) {
    const c_locale c(name);
    ASSERT_TRUE(c.ok()) << name;
    const std::locale loc = gen(name);
    for (const double v : amounts) {
      SCOPED_TRACE(testing::Message() << name << ' ' << v);
      EXPECT_EQ(show(loc, as::currency, v), c.strfmon("%n", v));
      std::ostringstream iso;
      iso.imbue(loc);
      iso << as::currency << as::currency_iso << v;
      EXPECT_EQ(iso.str(), c.strfmon("%i", v));
      if (ql::util::locale_data(name).is_utf8()) {
        std::wostringstream wide;
        wide.imbue(loc);
        wide << as::currency << v;
        EXPECT_EQ(ql::conv::utf_to_utf<char>(wide.str()), c.strfmon("%n", v));
      }
    }
  }
  for (const char* name : {"de_DE.UTF-8", "de_DE.ISO-8859-15", "en_US.UTF-8", "da_DK.UTF-8",
                           "C.UTF-8"}) {
    const c_locale c(name);
    const std::locale loc = gen(name);
    for (const double v : {1234.5, -1234.56, 123456789.125, 1e15}) {
      SCOPED_TRACE(testing::Message() << name << ' ' << v);
      EXPECT_EQ(show(loc, as::currency, v), c.strfmon("%n", v));
      EXPECT_EQ(show(loc, as::currency, static_cast<long>(v)),
                c.strfmon("%n", static_cast<double>(static_cast<long>(v))));
    }
  }
  // The cases as the C library writes them.
  EXPECT_EQ(show(gen("de_DE.UTF-8"), as::currency, 0.5), "0,50 \xE2\x82\xAC");
  // strfmon prints -0.0 as "$-0.00", the minus of printf inside a positive layout: here it is
  // zero.
  EXPECT_EQ(show(gen("en_US.UTF-8"), as::currency, -0.0), "$0.00");
  EXPECT_EQ(show(gen("en_US.UTF-8"), as::currency, 0.0), "$0.00");
  EXPECT_EQ(show(gen("uk_UA.UTF-8"), as::currency, 1.0), "1,00\xD0\xB3\xD1\x80\xD0\xBD.");
  EXPECT_EQ(show(gen("da_DK.UTF-8"), as::currency, -1234.56), "kr. -1.234,56");
}

TEST_F(Numeric, CurrencyOfEveryFiniteSizeOrFailbit) {
  for (const char* name : {"de_DE.UTF-8", "C"}) {
    SCOPED_TRACE(name);
    const c_locale c(name);
    const std::locale loc = gen(name);
    EXPECT_EQ(show(loc, as::currency, std::numeric_limits<double>::max()),
              c.strfmon("%n", std::numeric_limits<double>::max()));
    EXPECT_EQ(show(loc, as::currency, std::numeric_limits<long double>::max()),
              c.strfmon("%Ln", std::numeric_limits<long double>::max()));
    EXPECT_EQ(show(loc, as::currency, -std::numeric_limits<long double>::max()),
              c.strfmon("%Ln", -std::numeric_limits<long double>::max()));
    for (const long double v : {std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity()}) {
      std::ostringstream out;
      out.imbue(loc);
      out << as::currency << v;
      EXPECT_TRUE(out.fail()) << v;
      EXPECT_EQ(out.str(), "") << v;
    }
  }
}

// A name the platform has no locale for falls back to C.UTF-8 (or C): money is then written in
// the C locale's form, never left out.
TEST_F(Numeric, CurrencyOfAMissingLocaleIsTheCLocales) {
  const c_locale c("C");
  const std::locale loc = gen("xx_XX.UTF-8");
  for (const double v : {1234.5, -7.25, 0.5}) {
    SCOPED_TRACE(v);
    std::ostringstream out;
    out.imbue(loc);
    out << as::currency << v;
    EXPECT_FALSE(out.fail());
    EXPECT_EQ(out.str(), c.strfmon("%n", v));
    std::wostringstream wide;
    wide.imbue(loc);
    wide << as::currency << as::currency_iso << v;
    EXPECT_EQ(ql::conv::utf_to_utf<char>(wide.str()), c.strfmon("%i", v));
  }
}

TEST_F(Numeric, CurrencyPadsToTheWidth) {
  const std::locale loc = gen("de_DE.UTF-8");
  std::ostringstream out;
  out.imbue(loc);
  out << as::currency << std::setfill('*') << std::setw(10) << 0.5 << '|' << std::left
      << std::setw(10) << 0.5 << '|' << std::internal << std::setw(10) << 0.5;
  EXPECT_EQ(out.str(), "****0,50 \xE2\x82\xAC|0,50 \xE2\x82\xAC****|0,50****\x20\xE2\x82\xAC");
}

// Text as the test shows it: ASCII as it is, every other unit as \\x and its value.
template <class CharType>
std::string printable(const std::basic_string<CharType>& text) {
  std::ostringstream shown;
  for (const CharType c : text) {
    const auto unit = static_cast<unsigned long>(static_cast<std::make_unsigned_t<CharType>>(c));
    if (unit >= 0x20 && unit < 0x7F)
      shown << static_cast<char>(unit);
    else
      shown << "\\x" << std::hex << unit << std::dec;
  }
  return shown.str();
}

// What a stream shows as money, a stream of the same locale reads back: the amount to the
// currency's places, with all of the text taken, whether or not showbase asks for the symbol.
template <class CharType>
void expect_currency_reads_back(const std::locale& loc, bool international, double amount) {
  const auto style = international ? as::currency_iso : as::currency_default;
  std::basic_ostringstream<CharType> out;
  out.imbue(loc);
  out << as::currency << style << amount;
  ASSERT_FALSE(out.fail());
  const std::basic_string<CharType> written = out.str();
  SCOPED_TRACE(printable(written));
  const int places = international
                         ? std::use_facet<std::moneypunct<CharType, true>>(loc).frac_digits()
                         : std::use_facet<std::moneypunct<CharType, false>>(loc).frac_digits();
  char rounded[64];
  std::snprintf(rounded, sizeof rounded, "%.*f", places, amount);
  const long double expected = std::strtold(rounded, nullptr);
  for (const bool showbase : {false, true}) {
    SCOPED_TRACE(showbase ? "showbase" : "noshowbase");
    // Twice in a row: the first reading leaves nothing of its amount behind.
    std::basic_istringstream<CharType> in(written + CharType(' ') + written + CharType('|'));
    in.imbue(loc);
    if (showbase) in >> std::showbase;
    long double first = 1;
    long double second = 1;
    in >> as::currency >> style >> first >> second;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(in.get(), CharType('|')) << "text left unread";
  }
}

// The layouts of the private locales: symbol first or last, spaces by sep_by_space 0, 1 and 2,
// positive and negative amounts laid out differently (uk_UA "1,00грн." and "-1,00 грн."), no
// fraction (ja_JP, ko_KR), separators of several bytes, the C locale's amounts without symbol.
TEST_F(Numeric, CurrencyReadsBackWhatItWrites) {
  const double amounts[] = {0.5, -0.25, 1.0, -1.0, 0.0, 7.25, -1234.56, 1234567.89};
  std::vector<const char*> locales(std::begin(money_locales), std::end(money_locales));
  for (const char* more :
       {"ru_RU.UTF-8", "fr_FR.UTF-8", "fr_FR.ISO-8859-1", "ja_JP.EUC-JP", "ja_JP.SHIFT_JIS",
        "ko_KR.EUC-KR", "zh_CN.GB18030", "zh_TW.BIG5", "km_KH.UTF-8", "zz_ZZ.UTF-8"})
    locales.push_back(more);
  for (const char* name : locales) {
    const std::locale loc = gen(name);
    for (const bool international : {false, true}) {
      for (const double v : amounts) {
        SCOPED_TRACE(testing::Message() << name << (international ? " iso " : " ") << v);
        expect_currency_reads_back<char>(loc, international, v);
        expect_currency_reads_back<wchar_t>(loc, international, v);
      }
    }
  }
}

TEST_F(Numeric, DatesAndTimesMatchStrftime) {
  const std::time_t moment = 1700000000;  // 2023-11-14 22:13:20 UTC
  for (const char* name : named_locales) {
    SCOPED_TRACE(name);
    const c_locale c(name);
    const std::locale loc = gen(name);
    EXPECT_EQ(show(loc, as::date, moment), c.strftime("%x", moment));
    EXPECT_EQ(show(loc, as::time, moment), c.strftime("%X", moment));
    EXPECT_EQ(show(loc, as::datetime, moment), c.strftime("%c", moment));
    EXPECT_EQ(show(loc, as::ftime("%A %d %B %Y"), moment), c.strftime("%A %d %B %Y", moment));
    // A floating value counts whole seconds.
    EXPECT_EQ(show(loc, as::datetime, 1700000000.9), c.strftime("%c", moment));
    // A date_time shows in the stream's date or time display, else as date and time.
    const ql::date_time point(static_cast<double>(moment), ql::calendar(loc, "GMT"));
    EXPECT_EQ(show(loc, as::date, point), c.strftime("%x", moment));
    EXPECT_EQ(show(loc, as::number, point), c.strftime("%c", moment));
  }
}

// Khmer writes 160 bytes for "%c", more than the standard time_put facets hold: every date is
// written whole, in narrow and wide streams and through the wide facets ("km_KH.utf8").
TEST_F(Numeric, LongDatesAreWrittenWhole) {
  const std::time_t moment = 1700000000;
  const c_locale c("km_KH.UTF-8");
  ASSERT_TRUE(c.ok());
  const std::string expected = c.strftime("%c", moment);
  ASSERT_GT(expected.size(), 128u);
  for (const char* name : {"km_KH.UTF-8", "km_KH.utf8"}) {
    SCOPED_TRACE(name);
    const std::locale loc = gen(name);
    EXPECT_EQ(show(loc, as::datetime, moment), expected);
    EXPECT_EQ(show(loc, as::ftime("%Ec | %A"), moment), c.strftime("%Ec | %A", moment));
    std::wostringstream wide;
    wide.imbue(loc);
    wide << as::gmt << as::datetime << moment;
    EXPECT_EQ(ql::conv::utf_to_utf<char>(wide.str()), expected);
  }
  // zz_ZZ's "%c" is 70,000 characters: more than one conversion may write, so failbit, in
  // narrow and wide streams alike; the other conversions are unaffected.
  for (const char* name : {"zz_ZZ.UTF-8", "zz_ZZ.utf8"}) {
    SCOPED_TRACE(name);
    const std::locale loc = gen(name);
    std::ostringstream narrow;
    narrow.imbue(loc);
    narrow << as::gmt << as::datetime << moment;
    EXPECT_TRUE(narrow.fail());
    EXPECT_EQ(narrow.str(), "");
    std::wostringstream wide;
    wide.imbue(loc);
    wide << as::gmt << as::datetime << moment;
    EXPECT_TRUE(wide.fail());
    EXPECT_EQ(show(loc, as::date, moment), "14.11.2023");
  }
  // An empty conversion is no failure: German has no am/pm.
  std::ostringstream empty;
  empty.imbue(gen("de_DE.UTF-8"));
  empty << as::gmt << as::ftime("[%p]") << moment;
  EXPECT_FALSE(empty.fail());
  EXPECT_EQ(empty.str(), "[]");
}

TEST_F(Numeric, TimeZonesShiftFromUtc) {
  const c_locale c("de_DE.UTF-8");
  const std::locale loc = gen("de_DE.UTF-8");
  const struct {
    const char* zone;
    std::time_t shifted;
  } cases[] = {{"GMT+2", 7200}, {"UTC-5:30", -19800}, {"GMT+0530", 19800}, {"EST", 0},
               {"GMT+99999999", 0}, {"gmt + 3", 10800}};
  for (const auto& z : cases) {
    SCOPED_TRACE(z.zone);
    EXPECT_EQ(show(loc, as::datetime, 0, z.zone), c.strftime("%c", z.shifted));
  }
  EXPECT_EQ(show(loc, as::date, 0, "GMT+2"), c.strftime("%x", 7200));
  EXPECT_EQ(show(loc, as::time, 0, "GMT+2"), "02:00:00");
}

TEST_F(Numeric, LocalTimeFollowsTz) {
  locale_test::scoped_env tz("TZ", "UTC");
  tzset();
  const std::locale loc = gen("de_DE.UTF-8");
  EXPECT_EQ(show(loc, as::ftime("%H:%M"), 3600, ""), "01:00");
}

TEST_F(Numeric, TimesOutOfRangeSetFailbit) {
  const std::locale loc = gen("de_DE.UTF-8");
  const auto fails = [&](auto value, const char* zone) {
    std::ostringstream out;
    out.imbue(loc);
    out << as::time_zone(zone) << as::datetime << value;
    return out.fail() && out.str().empty();
  };
  EXPECT_TRUE(fails(std::nan(""), "GMT"));
  EXPECT_TRUE(fails(std::numeric_limits<double>::infinity(), "GMT"));
  EXPECT_TRUE(fails(-std::numeric_limits<long double>::infinity(), "GMT"));
  EXPECT_TRUE(fails(1e19, "GMT"));
  EXPECT_TRUE(fails(-1e30L, "GMT"));
  EXPECT_TRUE(fails(std::numeric_limits<unsigned long long>::max(), "GMT"));
  EXPECT_TRUE(fails(std::numeric_limits<long long>::max(), "GMT+2"));
  EXPECT_TRUE(fails(std::numeric_limits<long long>::max(), "GMT"));
  EXPECT_FALSE(fails(-1.5, "GMT"));
}

TEST_F(Numeric, StrftimeWithoutPatternThrowsBadCast) {
  std::ostringstream out;
  out.imbue(gen("de_DE.UTF-8"));
  out << as::strftime << 0L;
  EXPECT_TRUE(out.bad());
  out.clear();
  out.exceptions(std::ios_base::badbit);
  EXPECT_THROW(out << 0L, std::bad_cast);
}

TEST_F(Numeric, WidthCountsCharacters) {
  const std::time_t march = 1710000000;  // 2024-03-09
  const struct {
    const char* name;
    const char* month;
  } cases[] = {{"de_DE.UTF-8", "M\xC3\xA4rz"}, {"de_DE.ISO-8859-15", "M\xE4rz"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    out.imbue(gen(c.name));
    out << as::gmt << as::ftime("%B") << std::setw(6) << march << '|' << std::left
        << std::setfill('*') << std::setw(6) << march << '|' << march;
    EXPECT_EQ(out.str(), std::string("  ") + c.month + "|" + c.month + "**|" + c.month);
  }
}

TEST_F(Numeric, WideStreamsMatchTheNarrowOnes) {
  const std::locale loc = gen("de_DE.UTF-8");
  std::wostringstream out;
  out.imbue(loc);
  out << as::number << 1234567L << L' ' << as::currency << 1234.5 << L' ' << as::gmt
      << as::ftime(L"%d %B") << 1710000000L;
  EXPECT_EQ(out.str(), L"1.234.567 1.234,50 \u20AC 09 M\u00E4rz");
}

TEST_F(Numeric, InputFollowsTheDisplayMode) {
  const c_locale c("de_DE.UTF-8");
  const std::locale loc = gen("de_DE.UTF-8");
  {
    std::istringstream in("1.234.567");
    in.imbue(loc);
    long v = 0;
    in >> as::number >> v;
    EXPECT_EQ(v, 1234567);
  }
  {
    std::istringstream in("1234567,25");
    in.imbue(loc);
    double v = 0;
    in >> as::number >> v;
    locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    EXPECT_EQ(v, strtod_l("1234567,25", nullptr, de));
    freelocale(de);
  }
  {
    std::istringstream in("1234567.25");
    in.imbue(loc);
    double v = 0;
    in >> as::posix >> v;
    EXPECT_EQ(v, 1234567.25);
  }
  {
    std::istringstream in(c.strfmon("%n", 1234.5) + " " + show(loc, as::currency, -7.25));
    in.imbue(loc);
    double v = 0;
    double negative = 0;
    in >> std::showbase >> as::currency >> v >> negative;
    EXPECT_FALSE(in.fail()) << in.str();
    EXPECT_EQ(v, 1234.5);
    EXPECT_EQ(negative, -7.25);
  }
  {
    std::istringstream in("1.234,50 \xE2\x82\xAC");
    in.imbue(loc);
    long v = 0;
    in >> as::currency >> v;
    EXPECT_TRUE(in.fail());
  }
}

TEST_F(Numeric, Utf8FromWidePunctuation) {
  // "fr_FR.utf8" is not among the private locales under that spelling: its narrow facets are
  // made from the wide ones of fr_FR.UTF-8, whose separator U+202F is no ASCII character.
  const std::locale loc = gen("fr_FR.utf8");
  const auto& punct = std::use_facet<std::numpunct<char>>(loc);
  EXPECT_EQ(punct.decimal_point(), ',');
  EXPECT_EQ(punct.thousands_sep(), ',');
  EXPECT_EQ(punct.grouping(), "");
  std::ostringstream out;
  out.imbue(loc);
  out << std::fixed << std::setprecision(2) << as::number << 1234567.25;
  EXPECT_EQ(out.str(), "1234567,25");
  const c_locale c("fr_FR.UTF-8");
  EXPECT_EQ(show(loc, as::ftime("%A %B"), 1710000000L), c.strftime("%A %B", 1710000000));
}

TEST_F(Numeric, NativeUtf8NeverPrintsBrokenBytes) {
  const std::locale loc = gen("fr_FR.UTF-8");
  const std::string text = show(loc, as::number, 1234567L);
  EXPECT_TRUE(text == "1234567" || text == "1 234 567") << text;
}

}  // namespace
