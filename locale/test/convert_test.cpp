// Case conversion through generated locales, against the C library's towupper/towlower and
// toupper/tolower of the same named locale.
#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <cctype>
#include <climits>
#include <cwchar>
#include <optional>
#include <quarn/locale/conversion.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/generator.hpp>
#include <string>

#include "test_support.hpp"

namespace ql = quarn::locale;

namespace {

class CaseConversion : public ::testing::Test {
 protected:
  void SetUp() override { locale_test::use_private_locales(); }
  ql::generator gen;
};

std::wstring c_wide_case(const std::wstring& text, bool upper, const char* name) {
  locale_t loc = newlocale(LC_ALL_MASK, name, nullptr);
  std::wstring result;
  for (const wchar_t c : text)
    result += static_cast<wchar_t>(upper ? towupper_l(static_cast<wint_t>(c), loc)
                                         : towlower_l(static_cast<wint_t>(c), loc));
  freelocale(loc);
  return result;
}

std::string c_narrow_case(const std::string& text, bool upper, const char* name) {
  locale_t loc = newlocale(LC_ALL_MASK, name, nullptr);
  std::string result;
  for (const char c : text)
    result += static_cast<char>(upper ? toupper_l(static_cast<unsigned char>(c), loc)
                                      : tolower_l(static_cast<unsigned char>(c), loc));
  freelocale(loc);
  return result;
}

const std::wstring sample = L"Stra\u00DFe \u00C4rger \u00E9t\u00E9 \u0416\u0443\u043A \u03A3\u03C3 ABC xyz";

TEST_F(CaseConversion, Utf8MatchesTheWideCLibrary) {
  // de_DE.utf8 makes its narrow facets from the wide ones; de_DE.UTF-8 uses the platform's.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
    SCOPED_TRACE(name);
    const std::locale loc = gen(name);
    const std::string utf8 = ql::conv::utf_to_utf<char>(sample);
    EXPECT_EQ(ql::to_upper(utf8, loc),
              ql::conv::utf_to_utf<char>(c_wide_case(sample, true, "de_DE.UTF-8")));
    EXPECT_EQ(ql::to_lower(utf8, loc),
              ql::conv::utf_to_utf<char>(c_wide_case(sample, false, "de_DE.UTF-8")));
    EXPECT_EQ(ql::fold_case(utf8, loc), ql::to_lower(utf8, loc));
    EXPECT_EQ(ql::to_title(utf8, loc), utf8);
    EXPECT_EQ(ql::normalize(utf8, ql::norm_nfd, loc), utf8);
    EXPECT_EQ(ql::to_upper(sample, loc), c_wide_case(sample, true, "de_DE.UTF-8"));
    // Broken input is dropped, never passed through as half a character.
    EXPECT_EQ(ql::to_upper("a\xC3" "b\xFF", loc), "AB");
  }
}

TEST_F(CaseConversion, LegacyCharsetMatchesTheNarrowCLibrary) {
  const char* name = "de_DE.ISO-8859-15";
  const std::locale loc = gen(name);
  const std::string latin = "Stra\xDF" "e \xC4rger \xE9t\xE9 \xBD\xA6 ABC xyz";
  EXPECT_EQ(ql::to_upper(latin, loc), c_narrow_case(latin, true, name));
  EXPECT_EQ(ql::to_lower(latin, loc), c_narrow_case(latin, false, name));
  EXPECT_EQ(ql::to_upper(latin.c_str(), loc), c_narrow_case(latin, true, name));
  EXPECT_EQ(ql::to_title(latin, loc), latin);
}

// The C library's case mapping of text in a multibyte locale: decoded, mapped by towupper or
// towlower and encoded again, each character on its own.
std::string c_multibyte_case(const std::string& text, bool upper, const char* name) {
  locale_t loc = newlocale(LC_ALL_MASK, name, nullptr);
  const locale_t previous = uselocale(loc);
  std::string result;
  std::mbstate_t in{};
  for (std::size_t at = 0; at < text.size();) {
    wchar_t c = 0;
    const std::size_t length = std::mbrtowc(&c, text.data() + at, text.size() - at, &in);
    if (length == 0 || length > text.size() - at) break;
    const wchar_t mapped = static_cast<wchar_t>(upper ? towupper(static_cast<wint_t>(c))
                                                      : towlower(static_cast<wint_t>(c)));
    char encoded[MB_LEN_MAX];
    std::mbstate_t out{};
    const std::size_t written = std::wcrtomb(encoded, mapped, &out);
    if (written == static_cast<std::size_t>(-1))
      result.append(text, at, length);
    else
      result.append(encoded, written);
    at += length;
  }
  uselocale(previous);
  freelocale(loc);
  return result;
}

// Trail bytes of double-byte characters may be ASCII letters ('u' in Big5's 工, 'c' in
// GB18030's 與, 'e' in Shift_JIS's テ): only whole characters change case.
TEST_F(CaseConversion, MultibyteLegacyCharsetsMatchTheWideCLibrary) {
  const struct {
    const char* name;
    const char* charset;
    const char* utf8;
  } cases[] = {
      {"zh_TW.BIG5", "BIG5", "\u5DE5\u4F5C \u529F\u80FD Aa Zz"},
      {"zh_CN.GB18030", "GB18030", "\u6309\u4F4D\u8207 Stra\u00DFe \u00C4rger \u00E9t\u00E9 Aa Zz"},
      {"ja_JP.SHIFT_JIS", "SHIFT_JIS", "\u30C6\u30B9\u30C8 \u30BD\u30D5\u30C8 Aa Zz"},
      {"ja_JP.EUC-JP", "EUC-JP", "\u00E9t\u00E9 \u00FC \u30C6\u30B9\u30C8 Aa Zz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::locale loc = gen(c.name);
    const std::optional<std::string> text = locale_test::iconv_oracle(c.charset, "UTF-8", c.utf8);
    ASSERT_TRUE(text.has_value());
    const std::string upper = c_multibyte_case(*text, true, c.name);
    const std::string lower = c_multibyte_case(*text, false, c.name);
    ASSERT_NE(upper, *text);
    EXPECT_EQ(ql::to_upper(*text, loc), upper);
    EXPECT_EQ(ql::to_lower(*text, loc), lower);
    EXPECT_EQ(ql::fold_case(*text, loc), lower);
  }
  // A three-byte character of EUC-JP reaches its capital, also three bytes.
  const std::locale euc = gen("ja_JP.EUC-JP");
  EXPECT_EQ(ql::to_upper(std::string("\x8F\xAB\xB1"), euc), "\x8F\xAA\xB1");
  // Bytes that start no character are kept as they are.
  EXPECT_EQ(ql::to_upper(std::string("a\x80\xFF" "b\xA4"), gen("zh_TW.BIG5")), "A\x80\xFF" "B\xA4");
}

TEST_F(CaseConversion, LocaleWithoutConverterThrows) {
  EXPECT_THROW(ql::to_upper(std::string("a"), std::locale::classic()), std::bad_cast);
}

}  // namespace
