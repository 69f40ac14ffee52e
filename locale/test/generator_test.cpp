// Generating locales with the std backend over real named locales (compiled for the tests).
#include <gtest/gtest.h>

#include <locale.h>
#include <wctype.h>

#include <cctype>
#include <cwchar>
#include <locale>
#include <quarn/locale/as.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/info.hpp>
#include <quarn/locale/utf8_codecvt.hpp>
#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>
#include <sstream>
#include <string>

#include "test_support.hpp"

namespace ql = quarn::locale;
using wide_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

namespace {

class GeneratorTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = locale_test::use_private_locales(); }
  std::string folder_;
};

// What a wide string becomes through the locale's codecvt, or "error".
std::string encode(const std::locale& loc, const std::wstring& text) {
  const wide_codecvt& facet = std::use_facet<wide_codecvt>(loc);
  std::mbstate_t state{};
  std::string out(text.size() * 8, '\0');
  const wchar_t* from_next = nullptr;
  char* to_next = nullptr;
  const auto r = facet.out(state, text.data(), text.data() + text.size(), from_next, &out[0],
                           &out[0] + out.size(), to_next);
  if (r != std::codecvt_base::ok) return "error";
  out.resize(static_cast<std::size_t>(to_next - out.data()));
  return out;
}

bool has_utf8_codecvt(const std::locale& loc) {
  return dynamic_cast<const ql::utf8_codecvt<wchar_t>*>(&std::use_facet<wide_codecvt>(loc)) != nullptr;
}

TEST_F(GeneratorTest, InformationFacetDescribesTheName) {
  struct Case {
    const char* name;
    const char* language;
    const char* country;
    const char* variant;
    const char* encoding;
    bool utf8;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de", "DE", "", "UTF-8", true},
      {"ru_RU.KOI8-R", "ru", "RU", "", "KOI8-R", false},
      {"de_DE.iso-8859-15@EURO", "de", "DE", "euro", "ISO-8859-15", false},
      {"C", "C", "", "", "US-ASCII", false},
      {"not a name!", "C", "", "", "US-ASCII", false},
      {"xx_YY.@", "xx", "YY", "", "US-ASCII", false},
  };
  const ql::generator gen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::locale loc = gen(c.name);
    const ql::info& info = std::use_facet<ql::info>(loc);
    EXPECT_EQ(info.name(), c.name);
    EXPECT_EQ(info.language(), c.language);
    EXPECT_EQ(info.country(), c.country);
    EXPECT_EQ(info.variant(), c.variant);
    EXPECT_EQ(info.encoding(), c.encoding);
    EXPECT_EQ(info.utf8(), c.utf8);
  }
}

// A program can tell before it formats anything whether the C library had the locale.
TEST_F(GeneratorTest, InformationFacetTellsOfAMissingPlatformLocale) {
  const struct {
    const char* name;
    bool fallback;
  } cases[] = {
      {"de_DE.UTF-8", false}, {"de_DE.utf8", false},   {"de_DE.ISO-8859-15", false},
      {"C", false},           {"POSIX", false},        {"C.UTF-8", false},
      {"en_US_POSIX", false}, {"xx_XX.UTF-8", true},   {"xx_XX", true},
      {"xx_XX.KOI8-R", true}, {"not a name!", true},   {"../../de_DE.UTF-8", true},
  };
  const ql::generator gen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::use_facet<ql::info>(gen(c.name)).platform_fallback(), c.fallback);
  }
  // An information facet made from a name alone does not know.
  const std::locale plain = ql::util::create_info(std::locale::classic(), "xx_XX.UTF-8");
  EXPECT_FALSE(std::use_facet<ql::info>(plain).platform_fallback());
}

TEST_F(GeneratorTest, CodepageFacetFollowsTheNamedLocale) {
  const ql::generator gen;
  const std::wstring russian = L"\u041F\u0440\u0438\u0432\u0435\u0442";
  // A named single-byte locale: the platform's codecvt for it.
  const std::locale koi8 = gen("ru_RU.KOI8-R");
  EXPECT_FALSE(has_utf8_codecvt(koi8));
  EXPECT_EQ(encode(koi8, russian), *locale_test::iconv_oracle("KOI8-R", locale_test::wide_charset(),
                                                             locale_test::wide_bytes(russian)));
  // A UTF-8 locale the platform has: its own codecvt.
  const std::locale native = gen("de_DE.UTF-8");
  EXPECT_FALSE(has_utf8_codecvt(native));
  EXPECT_EQ(encode(native, L"\u00FC\u20AC"), "\xC3\xBC\xE2\x82\xAC");
  // A UTF-8 locale the platform does not have: the library's UTF-8 facet.
  const std::locale from_wide = gen("xx_XX.UTF-8");
  EXPECT_TRUE(has_utf8_codecvt(from_wide));
  EXPECT_EQ(encode(from_wide, L"\u00FC\U0001F600"), "\xC3\xBC\xF0\x9F\x98\x80");
  // An unknown single-byte name falls back to "C".
  EXPECT_EQ(encode(gen("xx_XX.KOI8-R"), russian), "error");
  // The multibyte locale.
  const std::locale euc = gen("ja_JP.EUC-JP");
  EXPECT_EQ(encode(euc, L"\u65E5\u672C"), "\xC6\xFC\xCB\xDC");
}

TEST_F(GeneratorTest, WideStreamsRoundTripThroughGeneratedLocales) {
  const ql::generator gen;
  struct Case {
    const char* name;
    const char* charset;
    std::wstring text;
  };
  const Case cases[] = {
      {"ja_JP.EUC-JP", "EUC-JP", L"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 abc\n"},
      {"ru_RU.KOI8-R", "KOI8-R", L"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!\n"},
      {"de_DE.UTF-8", "UTF-8", L"Gr\u00FC\u00DFe \u20AC \U0001F600\n"},
      {"xx_XX.UTF-8", "UTF-8", L"Gr\u00FC\u00DFe \u20AC \U0001F600\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring text;
    for (int i = 0; i < 200; ++i) text += c.text;
    const std::locale loc = gen(c.name);
    const std::string bytes = encode(loc, text);
    EXPECT_EQ(bytes, *locale_test::iconv_oracle(c.charset, locale_test::wide_charset(),
                                               locale_test::wide_bytes(text)));
    const wide_codecvt& facet = std::use_facet<wide_codecvt>(loc);
    // Reads in pieces of 5 bytes, so that most pieces end inside a character.
    std::mbstate_t state{};
    std::wstring decoded;
    std::string pending;
    for (std::size_t at = 0; at < bytes.size(); at += 5) {
      pending += bytes.substr(at, 5);
      const char* from_next = nullptr;
      wchar_t buffer[16];
      wchar_t* to_next = nullptr;
      const auto r = facet.in(state, pending.data(), pending.data() + pending.size(), from_next,
                              buffer, buffer + 16, to_next);
      ASSERT_NE(r, std::codecvt_base::error);
      decoded.append(buffer, to_next);
      pending.erase(0, static_cast<std::size_t>(from_next - pending.data()));
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_TRUE(decoded == text);
  }
}

TEST_F(GeneratorTest, CollationComesFromTheNamedLocale) {
  const ql::generator gen;
  const std::locale de = gen("de_DE.UTF-8");
  const auto& narrow = std::use_facet<std::collate<char>>(de);
  const std::string a = "\xC3\xA4pfel";  // äpfel sorts before "b" in German, after it in C
  const std::string b = "birne";
  EXPECT_LT(narrow.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()), 0);
  const auto& wide = std::use_facet<std::collate<wchar_t>>(de);
  const std::wstring wa = L"\u00E4pfel";
  const std::wstring wb = L"birne";
  EXPECT_LT(wide.compare(wa.data(), wa.data() + wa.size(), wb.data(), wb.data() + wb.size()), 0);
  const std::locale classic = gen("C");
  const auto& c = std::use_facet<std::collate<char>>(classic);
  EXPECT_GT(c.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()), 0);
}

// The named locale's character classes and case mapping come with the parsing category, and
// the formatting category brings the parsing facets along for wide text and for locales that
// are not UTF-8. The C library's iswalpha/towupper of the same locale are the reference.
TEST_F(GeneratorTest, CharacterClassesComeFromTheNamedLocale) {
  const struct {
    const char* name;
    ql::category_t categories;
    const char* described;
  } cases[] = {{"de_DE.UTF-8", ql::cat_parsing, "parsing"},
               {"de_DE.UTF-8", ql::cat_formatting, "formatting"},
               {"de_DE.ISO-8859-15", ql::cat_parsing, "parsing"},
               {"de_DE.ISO-8859-15", ql::cat_formatting, "formatting"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << c.described);
    locale_t oracle = newlocale(LC_ALL_MASK, c.name, nullptr);
    ASSERT_NE(oracle, nullptr);
    ql::generator gen;
    gen.categories(c.categories);
    const std::locale loc = gen(c.name);
    for (const wchar_t ch : {L'\u00E4', L'\u00DF', L'\u0436', L'a', L'1'}) {
      EXPECT_EQ(std::isalpha(ch, loc), iswalpha_l(static_cast<wint_t>(ch), oracle) != 0);
      EXPECT_EQ(std::toupper(ch, loc), static_cast<wchar_t>(towupper_l(static_cast<wint_t>(ch), oracle)));
    }
    if (!ql::util::locale_data(c.name).is_utf8()) {
      EXPECT_EQ(std::toupper('\xE4', loc), static_cast<char>(toupper_l(0xE4, oracle)));
      EXPECT_TRUE(std::isalpha('\xE4', loc));
    }
    freelocale(oracle);
  }
}

// The library's number parser reads as::posix numbers in the C locale's form; the standard one
// would take '.' for the German thousands separator.
TEST_F(GeneratorTest, FormattingAloneParsesWithTheLibrarysParser) {
  ql::generator gen;
  gen.categories(ql::cat_formatting);
  {
    std::istringstream in("1234.5");
    in.imbue(gen("de_DE.ISO-8859-15"));
    double v = 0;
    in >> ql::as::posix >> v;
    EXPECT_EQ(v, 1234.5);
  }
  {
    std::wistringstream in(L"1234.5");
    in.imbue(gen("de_DE.UTF-8"));
    double v = 0;
    in >> ql::as::posix >> v;
    EXPECT_EQ(v, 1234.5);
  }
}

TEST_F(GeneratorTest, EmptyNameTakesTheEnvironment) {
  const locale_test::scoped_env all("LC_ALL", nullptr);
  const locale_test::scoped_env ctype("LC_CTYPE", nullptr);
  const locale_test::scoped_env lang("LANG", "ru_RU.KOI8-R");
  const std::locale loc = ql::generator()("");
  EXPECT_EQ(std::use_facet<ql::info>(loc).name(), "ru_RU.KOI8-R");
  EXPECT_EQ(encode(loc, L"\u0410"), "\xE1");
}

TEST_F(GeneratorTest, NamesFromTheEnvironmentNeverReachOtherFolders) {
  // Names that hold a path to a real locale: none is opened, each falls back to "C".
  const std::string path = folder_ + "/ru_RU.KOI8-R";
  const std::string hostile[] = {path, path + "@x", "ru_RU.KOI8-R@/" + path,
                                 "ru_RU@../../" + path.substr(1)};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    const locale_test::scoped_env all("LC_ALL", name.c_str());
    const std::locale loc = ql::generator()("");
    EXPECT_EQ(encode(loc, L"\u0410"), "error");
    EXPECT_EQ(std::use_facet<ql::info>(loc).name(), name);
  }
}

TEST_F(GeneratorTest, CachedNameWinsOverADifferentBase) {
  ql::generator gen;
  gen.locale_cache_enabled(true);
  EXPECT_TRUE(gen.locale_cache_enabled());
  gen.categories(ql::cat_information);
  const std::locale base1 = std::locale::classic();
  const std::locale base2 = ql::util::create_utf8_codecvt(std::locale::classic(), ql::char_facet_t::wide);
  const std::locale first = gen.generate(base1, "de_DE");
  const std::locale second = gen.generate(base2, "de_DE");
  EXPECT_TRUE(first == second);
  EXPECT_FALSE(has_utf8_codecvt(second));
  gen.locale_cache_enabled(false);
  EXPECT_FALSE(gen.generate(base2, "de_DE") == first);
  gen.locale_cache_enabled(true);
  EXPECT_TRUE(gen.generate(base2, "de_DE") == first);  // turning it off kept the cache
  gen.clear_cache();
  EXPECT_TRUE(has_utf8_codecvt(gen.generate(base2, "de_DE")));
}

}  // namespace
