// Catalogs read by the library and by the C library's own gettext, which is the oracle: its
// reading of headers, its evaluation of "plural=", its conversion of translations to the
// locale's charset (with transliteration) and its choice among duplicate keys.
#include <gtest/gtest.h>
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <locale>
#include <optional>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/message.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "message_mo_builder.hpp"
#include "test_support.hpp"

namespace ql = quarn::locale;
using locale_test::build_mo;

namespace {

// Puts the C library in the first of `names` that it accepts, and back afterwards.
class c_library_locale {
 public:
  c_library_locale(std::initializer_list<const char*> names)
      : saved_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : names) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        name_ = name;
        return;
      }
    }
  }
  c_library_locale(const c_library_locale&) = delete;
  c_library_locale& operator=(const c_library_locale&) = delete;
  ~c_library_locale() { std::setlocale(LC_ALL, saved_.c_str()); }
  const std::string& name() const { return name_; }

 private:
  std::string saved_;
  std::string name_;
};

// A folder of catalogs written for one test, removed afterwards. The C library remembers a
// catalog per domain, folder and locale: each test binds domain names of its own.
class catalog_folder {
 public:
  catalog_folder() {
    char pattern[] = "/tmp/quarn_glibc_catalogs_XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  catalog_folder(const catalog_folder&) = delete;
  catalog_folder& operator=(const catalog_folder&) = delete;
  ~catalog_folder() {
    if (!path_.empty()) static_cast<void>(std::system(("rm -rf '" + path_ + "'").c_str()));
  }

  // <folder>/<language>/LC_MESSAGES/<domain>.mo, bound for the C library.
  void add(const std::string& language, const std::string& domain, const std::vector<char>& image) {
    const std::string folder = path_ + "/" + language + "/LC_MESSAGES";
    static_cast<void>(std::system(("mkdir -p '" + folder + "'").c_str()));
    std::ofstream(folder + "/" + domain + ".mo", std::ios::binary)
        .write(image.data(), static_cast<std::streamsize>(image.size()));
    bindtextdomain(domain.c_str(), path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Catalogs of the made-up language "xx" in a folder of their own, which the C library reads
// (in a locale of its own that is not "C", the only way it honours LANGUAGE) as the library does.
class LanguageXx : public testing::Test {
 protected:
  void SetUp() override {
    locale_test::use_private_locales();
    c_locale_.emplace(std::initializer_list<const char*>{"de_DE.UTF-8", "C.UTF-8"});
    ASSERT_FALSE(c_locale_->name().empty()) << "the C library accepts none of the test locales";
    ASSERT_FALSE(folder_.path().empty());
    gen_.add_messages_path(folder_.path());
  }

  // A catalog for the domain `domain`, which the library's generator reads as well.
  void add(const std::string& domain, const std::vector<char>& image) {
    folder_.add("xx", domain, image);
    ASSERT_NE(bind_textdomain_codeset(domain.c_str(), "UTF-8"), nullptr);
    gen_.add_messages_domain(domain);
  }

  ql::generator gen_;

 private:
  const locale_test::scoped_env language_{"LANGUAGE", "xx"};
  std::optional<c_library_locale> c_locale_;
  catalog_folder folder_;
};

std::string utf8_header(const std::string& plural_forms) {
  return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + plural_forms + "\n";
}

std::string joined(const std::vector<std::string>& forms) {
  std::string text;
  for (const std::string& form : forms) text += form + '\0';
  text.pop_back();
  return text;
}

TEST(PluralRules, AgreeWithTheCLibraryForCountsUpTo200) {
  locale_test::use_private_locales();
  const c_library_locale c_locale({"de_DE.UTF-8", "C.UTF-8"});
  ASSERT_FALSE(c_locale.name().empty()) << "the C library accepts none of the test locales";
  RecordProperty("c_library_locale", c_locale.name());
  for (const char* language : {"ar", "cs", "fr", "ga", "ja", "lt", "pl", "ro", "ru", "sl"}) {
    SCOPED_TRACE(language);
    // One domain per language: the C library remembers translations per domain and locale,
    // not per LANGUAGE.
    const std::string domain = std::string("plural_") + language;
    const locale_test::scoped_env selected("LANGUAGE", language);
    ASSERT_NE(bindtextdomain(domain.c_str(), QUARN_TEST_CATALOGS), nullptr);
    ASSERT_NE(bind_textdomain_codeset(domain.c_str(), "UTF-8"), nullptr);
    ql::generator gen;
    gen.add_messages_path(QUARN_TEST_CATALOGS);
    gen.add_messages_domain(domain);
    const std::locale loc = gen(std::string(language) + ".UTF-8");
    // Both really read the catalog: no form is the source text.
    ASSERT_EQ(std::string(dngettext(domain.c_str(), "one thing", "many things", 1)).substr(0, 5),
              "form ");
    for (long long n = 0; n <= 200; ++n) {
      const std::string theirs =
          dngettext(domain.c_str(), "one thing", "many things", static_cast<unsigned long>(n));
      ASSERT_EQ(ql::dngettext(domain.c_str(), "one thing", "many things", n, loc), theirs)
          << "n=" << n;
    }
  }
}

// Rules no language uses, headers without a usable "nplurals=", plural entries with fewer
// forms than the rule picks: the C library's unsigned arithmetic and its fallbacks to form 0.
TEST_F(LanguageXx, PluralRulesOutsideTheLanguagesAgreeWithTheCLibrary) {
  const struct {
    const char* plural_forms;
    std::vector<std::string> forms;
  } cases[] = {
      {"nplurals=3; plural=(n-5)/3<1 ? 0 : 2;", {"f0", "f1", "f2"}},
      {"nplurals=3; plural=n-3;", {"f0", "f1", "f2"}},
      {"nplurals=3; plural=n/2 - 1 > 4 ? 1 : 2;", {"f0", "f1", "f2"}},
      {"nplurals=4; plural=n*1000000000000 % 7 > 3 ? 3 : 1;", {"f0", "f1", "f2", "f3"}},
      {"nplurals=2; plural=n%5;", {"f0", "f1", "f2", "f3", "f4"}},
      {"nplurals=5; plural=n%5;", {"f0", "f1", "f2"}},
      {"nplurals=2; plural=n != 1;", {"only form"}},
      {"nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;",
       {"f0", "f1"}},
      {"nplurals=1; plural=0;", {"f0", "f1"}},
      {"nplurals=0; plural=n;", {"f0", "f1"}},
      {"nplurals= 3; plural=n%3;", {"f0", "f1", "f2"}},
      {"plural=n%3; nplurals=3;", {"f0", "f1", "f2"}},
      {"plural=n%3;", {"f0", "f1", "f2"}},
      {"nplurals=three; plural=n%3;", {"f0", "f1", "f2"}},
      {"nplurals=3; plural=n ==;", {"f0", "f1", "f2"}},
  };
  std::vector<std::string> domains;
  for (const auto& c : cases) {
    domains.push_back("rule_" + std::to_string(domains.size()));
    add(domains.back(), build_mo({{"", utf8_header(c.plural_forms)},
                                  {std::string("one\0many", 8), joined(c.forms)}}));
  }
  const std::locale direct = gen_("xx.UTF-8");
  const std::locale converted = gen_("xx.ISO-8859-1");
  std::vector<long long> counts;
  for (long long n = 0; n <= 200; ++n) counts.push_back(n);
  for (const long long n : {-1LL, -2LL, -7LL, 1LL << 32, (1LL << 32) + 1,
                            std::numeric_limits<long long>::min(),
                            std::numeric_limits<long long>::max()})
    counts.push_back(n);
  for (std::size_t i = 0; i < domains.size(); ++i) {
    SCOPED_TRACE(cases[i].plural_forms);
    const char* domain = domains[i].c_str();
    for (const long long n : counts) {
      const std::string theirs = dngettext(domain, "one", "many", static_cast<unsigned long>(n));
      ASSERT_EQ(ql::dngettext(domain, "one", "many", n, direct), theirs) << "n=" << n;
      ASSERT_EQ(ql::dngettext(domain, "one", "many", n, converted), theirs) << "n=" << n;
      ASSERT_EQ(ql::dngettext(domain, L"one", L"many", n, direct),
                ql::conv::utf_to_utf<wchar_t>(theirs))
          << "n=" << n;
    }
  }
}

// A key that a catalog holds twice: every way of reading it gives the C library's choice.
TEST_F(LanguageXx, DuplicateKeysAgreeWithTheCLibrary) {
  const std::string file("file\0files", 10);
  add("duplicates", build_mo({{"", utf8_header("nplurals=2; plural=n != 1;")},
                              {"Hello", "first"},
                              {"menu\x04Open", "first open"},
                              {file, std::string("first file\0first files", 22)},
                              {"Hello", "second"},
                              {"menu\x04Open", "second open"},
                              {file, std::string("second file\0second files", 24)},
                              {"Hello", "third"}}));
  const std::string hello = dgettext("duplicates", "Hello");
  const std::string open = dgettext("duplicates", "menu\x04Open");
  const std::string files = dngettext("duplicates", "file", "files", 2);
  ASSERT_EQ(hello, "first");
  for (const char* name : {"xx.UTF-8", "xx.ISO-8859-1"}) {
    SCOPED_TRACE(name);
    const std::locale loc = gen_(name);
    EXPECT_EQ(ql::gettext("Hello", loc), hello);
    EXPECT_EQ(ql::pgettext("menu", "Open", loc), open);
    EXPECT_EQ(ql::ngettext("file", "files", 2, loc), files);
    EXPECT_EQ(ql::gettext(L"Hello", loc), ql::conv::utf_to_utf<wchar_t>(hello));
    EXPECT_EQ(ql::pgettext(L"menu", L"Open", loc), ql::conv::utf_to_utf<wchar_t>(open));
    EXPECT_EQ(ql::ngettext(L"file", L"files", 2, loc), ql::conv::utf_to_utf<wchar_t>(files));
  }
}

// What each lookup of the C library gives in the locale `name` for the messages `ids` of
// `domain` (as stored in a catalog: "context\x04id", "single\0plural"), next to what the
// library gives for the locale `loc` made for that name; counts 1, 2 and 5 for plurals.
void expect_same_translations(const std::locale& loc, const char* name, const std::string& domain,
                              const std::vector<std::string>& ids) {
  const c_library_locale c_locale({name});
  ASSERT_EQ(c_locale.name(), name);
  for (const std::string& stored : ids) {
    if (stored.empty()) continue;
    const std::size_t separator = stored.find('\x04');
    const std::string context = separator == std::string::npos ? "" : stored.substr(0, separator);
    const std::string rest = separator == std::string::npos ? stored : stored.substr(separator + 1);
    const std::string key = stored.substr(0, stored.find('\0'));
    const std::string single = rest.substr(0, rest.find('\0'));
    SCOPED_TRACE(key);
    if (rest.find('\0') == std::string::npos) {
      std::string theirs = dgettext(domain.c_str(), key.c_str());
      if (theirs == key) theirs = single;  // not found: the source text, without its context
      const std::string ours = separator == std::string::npos
                                   ? ql::dgettext(domain.c_str(), single.c_str(), loc)
                                   : ql::dpgettext(domain.c_str(), context.c_str(), single.c_str(), loc);
      EXPECT_EQ(ours, theirs);
      continue;
    }
    const std::string plural = rest.substr(rest.find('\0') + 1);
    for (const unsigned long n : {1ul, 2ul, 5ul}) {
      std::string theirs = dngettext(domain.c_str(), key.c_str(), plural.c_str(), n);
      if (theirs == key) theirs = single;
      const std::string ours =
          separator == std::string::npos
              ? ql::dngettext(domain.c_str(), single.c_str(), plural.c_str(),
                              static_cast<long long>(n), loc)
              : ql::dnpgettext(domain.c_str(), context.c_str(), single.c_str(), plural.c_str(),
                               static_cast<long long>(n), loc);
      EXPECT_EQ(ours, theirs) << "n=" << n;
    }
  }
}

// The library's locale is made while the C library is in "C": transliteration follows the
// locale being made, not the one the program happens to be in.
std::locale made_in_c(ql::generator& gen, const char* name) {
  const c_library_locale c_locale({"C"});
  return gen(name);
}

// Characters the locale's charset lacks are transliterated as the C library does ("…" becomes
// "...", "«" "<<"), never dropped.
TEST(Transliteration, LegacyLocalesShowWhatTheCLibraryShows) {
  locale_test::use_private_locales();
  const locale_test::scoped_env no_language("LANGUAGE", nullptr);
  ASSERT_NE(bindtextdomain("translit", QUARN_TEST_CATALOGS), nullptr);
  std::ifstream file(std::string(QUARN_TEST_CATALOGS) + "/de/LC_MESSAGES/translit.mo",
                     std::ios::binary);
  const std::vector<char> image((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  const std::vector<std::string> ids = locale_test::mo_identifiers(image);
  ASSERT_GT(ids.size(), 10u);
  ql::generator gen;
  gen.add_messages_path(QUARN_TEST_CATALOGS);
  gen.add_messages_domain("translit");
  for (const char* name : {"de_DE.ISO-8859-15", "fr_FR.ISO-8859-1", "ru_RU.KOI8-R",
                           "ja_JP.EUC-JP", "ko_KR.EUC-KR", "de_DE.UTF-8"}) {
    SCOPED_TRACE(name);
    expect_same_translations(made_in_c(gen, name), name, "translit", ids);
  }
  const c_library_locale c_locale({"de_DE.ISO-8859-15"});
  EXPECT_STREQ(dgettext("translit", "Please wait"), "Bitte warten ...");
}

// Untranslated source text of a domain whose sources are in another charset than the locale's:
// shown as the C library's iconv writes it in that locale (`iconv -c -t charset//TRANSLIT`),
// transliterated, with only input that is not valid in the sources' charset left out.
TEST(Transliteration, UntranslatedSourceTextReadsAsIconvWritesIt) {
  locale_test::use_private_locales();
  const struct {
    const char* locale;
    const char* charset;
    const char* domain;
    const char* sources;
    std::string text;
  } cases[] = {
      {"de_DE.ISO-8859-15", "ISO-8859-15", "app", "UTF-8", "Bitte warten \u2026 \u00ABZitat\u00BB"},
      {"de_DE.ISO-8859-15", "ISO-8859-15", "app", "UTF-8", "\uFB01 \u2122 \u2116 \u4E2D\u6587"},
      {"fr_FR.ISO-8859-1", "ISO-8859-1", "app", "UTF-8", "5 \u20AC \u2013 \u0141\u00F3d\u017A"},
      {"ru_RU.KOI8-R", "KOI8-R", "app", "UTF-8", "\u00ABK\u00E4se\u00BB \u2014 \u041C\u0438\u0440"},
      {"ru_RU.KOI8-R", "KOI8-R", "legacy", "ISO-8859-1", "K\xE4se \xBD \xA9"},
      {"ja_JP.EUC-JP", "EUC-JP", "app", "UTF-8", "\u00AB\u65E5\u672C\u00BB \u0110"},
      {"ko_KR.EUC-KR", "EUC-KR", "app", "UTF-8", "\u00C6r\u00F8 \u20AC \u2026"},
      // Not valid UTF-8: the stray byte goes, the rest stays.
      {"de_DE.ISO-8859-15", "ISO-8859-15", "app", "UTF-8", "a\x80z \u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.text);
    std::optional<std::string> expected;
    {
      const locale_test::scoped_env in_locale("LC_ALL", c.locale);
      expected =
          locale_test::iconv_tool(std::string(c.charset) + "//TRANSLIT", c.sources, c.text, true);
    }
    ASSERT_TRUE(expected.has_value());
    ql::generator gen;
    gen.add_messages_path(QUARN_TEST_CATALOGS);
    gen.add_messages_domain(std::string(c.domain) + "/" + c.sources);
    const std::locale loc = made_in_c(gen, c.locale);
    EXPECT_EQ(ql::dgettext(c.domain, c.text.c_str(), loc), *expected);
    EXPECT_EQ(ql::dngettext(c.domain, "one", c.text.c_str(), 2, loc), *expected);
    std::ostringstream out;
    out.imbue(loc);
    out << ql::as::domain(c.domain) << ql::translate(c.text);
    EXPECT_EQ(out.str(), *expected);
  }
}

// A translation that is not valid in its catalog's charset: the C library shows the source text
// where it has to convert, and the bytes as they are where it does not.
TEST(Transliteration, IllFormedTranslationsAreShownAsTheCLibraryShowsThem) {
  locale_test::use_private_locales();
  const locale_test::scoped_env no_language("LANGUAGE", nullptr);
  catalog_folder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::vector<locale_test::mo_entry> entries = {
      {"", utf8_header("nplurals=2; plural=n != 1;")},
      {"Broken", "Schl\xC3x"},
      {"Cut", "Gr\xC3"},
      {"Hello", "Hall\xC3\xB6 \xE2\x80\xA6"},
      {"Stray", "a\x80z"},
      {std::string("file\0files", 10), std::string("Datei\0Datei\xFF", 12)},
  };
  folder.add("de", "ill_formed", build_mo(entries));
  ql::generator gen;
  gen.add_messages_path(folder.path());
  gen.add_messages_domain("ill_formed");
  std::vector<std::string> ids;
  for (const auto& entry : entries) ids.push_back(entry.id);
  for (const char* name : {"de_DE.ISO-8859-15", "de_DE.UTF-8"}) {
    SCOPED_TRACE(name);
    expect_same_translations(made_in_c(gen, name), name, "ill_formed", ids);
  }
}

// The C locale translates nothing; neither does a name that falls back to it because it is
// unsafe. "C.UTF-8" is another locale, and the C library finds its catalogs in the folder "C".
TEST(CLocale, TranslatesNothingLikeTheCLibrary) {
  locale_test::use_private_locales();
  const locale_test::scoped_env no_language("LANGUAGE", nullptr);
  catalog_folder folder;
  ASSERT_FALSE(folder.path().empty());
  folder.add("C", "c_app", build_mo({{"", utf8_header("nplurals=2; plural=n != 1;")},
                                     {"Hello", "Hello from the C folder"}}));
  ql::generator gen;
  gen.add_messages_path(folder.path());
  gen.add_messages_domain("c_app");
  {
    const c_library_locale c_locale({"C"});
    EXPECT_STREQ(dgettext("c_app", "Hello"), "Hello");
  }
  for (const char* name : {"C", "POSIX", "", "de_DE.UTF-8@../../x", "../../../../tmp/x"}) {
    SCOPED_TRACE(name);
    const locale_test::scoped_env c_everywhere("LC_ALL", "C");
    EXPECT_EQ(ql::gettext("Hello", gen(name)), "Hello");
    EXPECT_EQ(ql::gettext(L"Hello", gen(name)), L"Hello");
  }
  const c_library_locale c_utf8({"C.UTF-8"});
  if (c_utf8.name().empty()) GTEST_SKIP() << "the C library has no C.UTF-8";
  EXPECT_EQ(ql::gettext("Hello", gen("C.UTF-8")), dgettext("c_app", "Hello"));
  EXPECT_EQ(ql::gettext("Hello", gen("C.UTF-8")), "Hello from the C folder");
}

// Real catalogs of the machine's programs, when it has them, in every legacy test locale whose
// language they translate to.
TEST(Transliteration, SystemCatalogsShowWhatTheCLibraryShows) {
  locale_test::use_private_locales();
  const locale_test::scoped_env no_language("LANGUAGE", nullptr);
  const char* const root = "/usr/share/locale";
  const struct {
    const char* language;
    const char* locale;
  } locales[] = {{"de", "de_DE.ISO-8859-15"}, {"fr", "fr_FR.ISO-8859-1"}, {"ru", "ru_RU.KOI8-R"},
                 {"ja", "ja_JP.EUC-JP"},      {"ko", "ko_KR.EUC-KR"}};
  std::size_t compared = 0;
  for (const char* domain : {"sed", "grep", "tar", "xz", "diffutils", "findutils", "gettext-runtime"}) {
    ASSERT_NE(bindtextdomain(domain, root), nullptr);
    ql::generator gen;
    gen.add_messages_path(root);
    gen.add_messages_domain(domain);
    for (const auto& l : locales) {
      std::ifstream file(std::string(root) + "/" + l.language + "/LC_MESSAGES/" + domain + ".mo",
                         std::ios::binary);
      if (!file) continue;
      const std::vector<char> image((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
      SCOPED_TRACE(std::string(domain) + " in " + l.locale);
      const std::vector<std::string> ids = locale_test::mo_identifiers(image);
      expect_same_translations(made_in_c(gen, l.locale), l.locale, domain, ids);
      compared += ids.size();
    }
  }
  RecordProperty("messages_compared", static_cast<int>(compared));
  if (compared == 0) GTEST_SKIP() << "no catalogs under " << root;
}

}  // namespace
