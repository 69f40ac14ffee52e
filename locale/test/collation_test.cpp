// Collation through generated locales, against the C library's strcoll/wcscoll of the same
// named locale.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <quarn/locale/collator.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/generator.hpp>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace ql = quarn::locale;

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

const std::vector<std::wstring> words = {
    L"Apfel", L"\u00C4pfel", L"apfel", L"Zebra", L"\u00E4rger", L"Arger", L"stra\u00DFe",
    L"strasse", L"Strasse", L"10", L"9", L"", L"a b", L"ab", L"\u00E9t\u00E9", L"ete"};

class Collation : public ::testing::Test {
 protected:
  void SetUp() override { locale_test::use_private_locales(); }
  ql::generator gen;
};

TEST_F(Collation, Utf8MatchesWcscoll) {
  locale_t c = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  ASSERT_NE(c, nullptr);
  // Native narrow facets, and narrow facets from the wide ones.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
    SCOPED_TRACE(name);
    const std::locale loc = gen(name);
    const ql::comparator<char> narrow(loc);
    const ql::comparator<wchar_t> wide(loc);
    const auto& collate = std::use_facet<std::collate<char>>(loc);
    for (const std::wstring& left : words) {
      for (const std::wstring& right : words) {
        const std::string l = ql::conv::utf_to_utf<char>(left);
        const std::string r = ql::conv::utf_to_utf<char>(right);
        SCOPED_TRACE(l + " <> " + r);
        const int expected = sign(wcscoll_l(left.c_str(), right.c_str(), c));
        EXPECT_EQ(sign(narrow.compare(l, r)), expected);
        EXPECT_EQ(sign(wide.compare(left, right)), expected);
        // Keys sort as the strings do.
        const std::string lk = collate.transform(l.data(), l.data() + l.size());
        const std::string rk = collate.transform(r.data(), r.data() + r.size());
        EXPECT_EQ(sign(lk.compare(rk)), expected);
        if (expected == 0) {
          EXPECT_EQ(collate.hash(l.data(), l.data() + l.size()),
                    collate.hash(r.data(), r.data() + r.size()));
        }
      }
    }
  }
  freelocale(c);
}

TEST_F(Collation, LegacyCharsetMatchesStrcoll) {
  const char* name = "de_DE.ISO-8859-15";
  locale_t c = newlocale(LC_ALL_MASK, name, nullptr);
  const std::locale loc = gen(name);
  std::vector<std::string> sorted = {"\xC4pfel", "Zebra", "apfel", "\xE4rger", "Arger", "10", "9"};
  std::sort(sorted.begin(), sorted.end(), ql::comparator<char>(loc));
  std::vector<std::string> expected = sorted;
  std::sort(expected.begin(), expected.end(), [c](const std::string& a, const std::string& b) {
    return strcoll_l(a.c_str(), b.c_str(), c) < 0;
  });
  EXPECT_EQ(sorted, expected);
  freelocale(c);
}

// zz_ZZ collates "a" and "b" alike, a collation the backend does not trust for narrow UTF-8:
// it then compares through the wide facet, whose sort keys are the C library's wcsxfrm with
// every unit written as four bytes, most significant first. de_DE keeps the narrow facet, whose
// keys are strxfrm's.
TEST_F(Collation, NarrowUtf8CollationIsSelfTested) {
  const auto key_of = [](const std::locale& loc, const std::string& s) {
    return std::use_facet<std::collate<char>>(loc).transform(s.data(), s.data() + s.size());
  };
  {
    locale_t c = newlocale(LC_ALL_MASK, "zz_ZZ.UTF-8", nullptr);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(strcoll_l("a", "b", c), 0);
    wchar_t key[64];
    const std::size_t length = wcsxfrm_l(key, L"ab", 64, c);
    ASSERT_LT(length, 64u);
    std::string expected;
    for (std::size_t i = 0; i < length; ++i) {
      const auto unit = static_cast<std::uint32_t>(key[i]);
      for (int shift = 24; shift >= 0; shift -= 8)
        expected += static_cast<char>((unit >> shift) & 0xFF);
    }
    EXPECT_EQ(key_of(gen("zz_ZZ.UTF-8"), "ab"), expected);
    freelocale(c);
  }
  {
    locale_t c = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    char key[256];
    const std::size_t length = strxfrm_l(key, "ab", sizeof key, c);
    ASSERT_LT(length, sizeof key);
    EXPECT_EQ(key_of(gen("de_DE.UTF-8"), "ab"), std::string(key, length));
    freelocale(c);
  }
}

}  // namespace
