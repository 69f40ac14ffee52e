// What may be shared between threads in the locale library: the facets of one generated
// locale, one generator (and several), codecvt facets over converters that are and are not
// thread-safe, the process-wide time zone, and the whole-string conversions.
#include <gtest/gtest.h>

#include <ctime>
#include <locale>
#include <quarn/locale.hpp>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "test_support.hpp"

namespace ql = quarn::locale;
namespace as = quarn::locale::as;
namespace period = quarn::locale::period;

namespace {

constexpr int thread_count = 4;

void configure(ql::generator& gen) {
  gen.add_messages_path(QUARN_TEST_CATALOGS);
  gen.add_messages_domain("app");
}

// Everything a thread asks of one locale's facets (writing, reading, messages, the calendar,
// case conversion and collation), as one string.
std::string use_facets(const std::locale& loc) {
  std::ostringstream out;
  out.imbue(loc);
  out << as::number << 1234567 << '|' << as::currency << 1234.5 << '|' << as::posix
      << ql::format("{1,date,gmt} {2,number=hex}") % std::time_t(1700000000) % 255 << '|'
      << ql::translate("Hello") << '|' << ql::format(ql::translate("{1} file", "{1} files", 2)) % 2;
  const ql::date_time day(1700000000.0, ql::calendar(loc, "GMT"));
  const ql::comparator<char> before(loc);
  std::istringstream in("1.234.567 1234567,25");
  in.imbue(loc);
  long whole = 0;
  double fraction = 0;
  in >> as::number >> whole >> fraction;
  out << '|' << day.get(period::year()) << '-' << day.get(period::month()) + 1 << '-'
      << day.get(period::day()) << '|' << ql::to_upper(std::string("stra\xC3\x9F" "e \xC3\xA4rger"), loc)
      << '|' << before("apfel", "\xC3\x84pfel") << before("\xC3\x84pfel", "Birne") << '|' << whole
      << (fraction == 1234567.25 ? " exact" : " wrong");
  return out.str();
}

TEST(SharedLocale, FacetsOfOneLocaleServeSeveralThreadsAtOnce) {
  locale_test::use_private_locales();
  ql::generator gen;
  configure(gen);
  const std::locale loc = gen("de_DE.UTF-8");
  const std::string expected = use_facets(loc);
  EXPECT_EQ(expected.substr(0, expected.find('|', expected.find('|') + 1)),
            "1.234.567|1.234,50 \xE2\x82\xAC");
  EXPECT_NE(expected.find("|Gr\xC3\xBC\xC3\x9F" "e|2 Dateien|2023-11-14|STRA\xC3\x9F" "E \xC3\x84RGER|11|1234567 exact"),
            std::string::npos);
  const int rounds = quarn_test::scaled(30);
  quarn_test::run_together(thread_count, [&](int) {
    for (int round = 0; round < rounds; ++round) EXPECT_EQ(use_facets(loc), expected);
  });
}

using wide_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

// All of text through the locale's wide codecvt facet: out() from wide characters to bytes,
// in() from bytes to wide characters.
template <class To, class From>
std::basic_string<To> convert(const std::locale& loc, const std::basic_string<From>& text) {
  const auto& cvt = std::use_facet<wide_codecvt>(loc);
  std::mbstate_t state{};
  std::basic_string<To> out(text.size() * static_cast<std::size_t>(cvt.max_length()), To());
  const From* from_next = nullptr;
  To* to_next = nullptr;
  const From* first = text.data();
  const From* last = first + text.size();
  std::codecvt_base::result result;
  if constexpr (std::is_same<From, wchar_t>::value) {
    result = cvt.out(state, first, last, from_next, &out[0], &out[0] + out.size(), to_next);
  } else {
    result = cvt.in(state, first, last, from_next, &out[0], &out[0] + out.size(), to_next);
  }
  EXPECT_EQ(result, std::codecvt_base::ok);
  out.resize(static_cast<std::size_t>(to_next - out.data()));
  return out;
}

// The iconv converter is not thread-safe, so its facet converts through a clone per call; the
// single-byte and UTF-8 converters are, and their facets use them directly.
TEST(SharedLocale, CodecvtFacetsConvertInSeveralThreadsAtOnce) {
  struct Case {
    const char* charset;
    std::locale loc;
    std::wstring text;
  };
  const Case cases[] = {
      {"EUC-JP",
       ql::util::create_codecvt(std::locale::classic(), ql::create_iconv_converter("EUC-JP"),
                                ql::char_facet_t::wide),
       L"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0"},
      {"KOI8-R", ql::util::create_simple_codecvt(std::locale::classic(), "KOI8-R", ql::char_facet_t::wide),
       L"\u041f\u0440\u0438\u0432\u0435\u0442"},
      {"UTF-8", ql::util::create_utf8_codecvt(std::locale::classic(), ql::char_facet_t::wide),
       L"Gr\u00fc\u00dfe \u20ac \U0001F600"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    expected.push_back(
        locale_test::iconv_oracle(c.charset, locale_test::wide_charset(), locale_test::wide_bytes(c.text))
            .value());
  }
  const int rounds = quarn_test::scaled(200);
  quarn_test::run_together(2 * thread_count, [&](int index) {
    const std::size_t k = static_cast<std::size_t>(index) % expected.size();
    SCOPED_TRACE(cases[k].charset);
    for (int round = 0; round < rounds; ++round) {
      EXPECT_EQ(convert<char>(cases[k].loc, cases[k].text), expected[k]);
      EXPECT_EQ(convert<wchar_t>(cases[k].loc, expected[k]), cases[k].text);
    }
  });
}

// Generating only reads a generator's settings: one generator (without a cache) and a
// generator per thread give every thread the same locales.
TEST(Generators, OneSharedGeneratorAndOnePerThreadGenerateAtOnce) {
  locale_test::use_private_locales();
  ql::generator configured;
  configure(configured);
  const ql::generator& shared = configured;
  const std::string latin9_greeting = "Gr\xFC\xDF" "e";
  const int rounds = quarn_test::scaled(10);
  quarn_test::run_together(thread_count, [&](int index) {
    ql::generator own;
    configure(own);
    const ql::generator& gen = index % 2 == 0 ? shared : own;
    for (int round = 0; round < rounds; ++round) {
      const std::locale latin9 = gen("de_DE.ISO-8859-15");
      EXPECT_EQ(std::use_facet<ql::info>(latin9).encoding(), "ISO-8859-15");
      EXPECT_EQ(ql::translate("Hello").str(latin9), latin9_greeting);
      const std::locale koi8 = gen("ru_RU.KOI8-R");
      EXPECT_EQ(std::use_facet<ql::info>(koi8).name(), "ru_RU.KOI8-R");
    }
  });
}

// Threads set the process-wide zone while others build calendars that read it.
TEST(TimeZone, GlobalZoneIsSetAndReadFromSeveralThreads) {
  locale_test::use_private_locales();
  const std::locale loc = ql::generator()("de_DE.UTF-8");
  const std::string previous = ql::time_zone::global("GMT+1");
  const int rounds = quarn_test::scaled(200);
  quarn_test::run_together(thread_count, [&](int index) {
    for (int round = 0; round < rounds; ++round) {
      if (index % 2 == 0) {
        ql::time_zone::global("GMT+" + std::to_string(1 + round % 4));
      } else {
        const std::string zone = ql::time_zone::global();
        EXPECT_TRUE(zone == "GMT+1" || zone == "GMT+2" || zone == "GMT+3" || zone == "GMT+4") << zone;
        const int hour = ql::date_time(0.0, ql::calendar(loc)).get(period::hour());
        EXPECT_GE(hour, 1);
        EXPECT_LE(hour, 4);
      }
    }
  });
  ql::time_zone::global(previous);
}

// Each call has iconv descriptors of its own.
TEST(Conversion, WholeStringConversionsRunInSeveralThreadsAtOnce) {
  const std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC caf\xC3\xA9";
  const std::string euc = locale_test::iconv_oracle("EUC-JP", "UTF-8", utf8).value();
  const int rounds = quarn_test::scaled(200);
  quarn_test::run_together(thread_count, [&](int) {
    for (int round = 0; round < rounds; ++round) {
      EXPECT_EQ(ql::conv::to_utf<char>(euc, "EUC-JP"), utf8);
      EXPECT_EQ(ql::conv::from_utf(utf8, "EUC-JP"), euc);
      EXPECT_EQ(ql::conv::between(euc, "UTF-8", "EUC-JP"), utf8);
      EXPECT_EQ(ql::conv::utf_to_utf<char>(ql::conv::utf_to_utf<char16_t>(utf8)), utf8);
    }
  });
}

}  // namespace
