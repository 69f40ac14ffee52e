// Case conversion through generated locales, against the C library's towupper/towlower and
// toupper/tolower of the same named locale.
#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <cctype>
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

TEST_F(CaseConversion, LocaleWithoutConverterThrows) {
  EXPECT_THROW(ql::to_upper(std::string("a"), std::locale::classic()), std::bad_cast);
}

}  // namespace
