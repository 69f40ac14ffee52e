// Translating through generated locales with catalogs compiled by msgfmt.
#include <gtest/gtest.h>

#include <locale>
#include <quarn/locale/format.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/message.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace ql = quarn::locale;

namespace {

// Shared setup for the tests below: the private locales are selected before each test, and make
// then builds a locale from the test catalogs.
class Translation : public testing::Test {
 protected:
  void SetUp() override { locale_test::use_private_locales(); }

  // The order of `domains` matters: tests that name no domain expect the first one to answer. An
  // entry may carry the encoding of its source text after a slash, as "legacy/ISO-8859-1" does.
  static std::locale make(const std::string& name, const std::vector<std::string>& domains = {"app"}) {
    ql::generator gen;
    gen.add_messages_path(QUARN_TEST_CATALOGS);
    for (const std::string& domain : domains) gen.add_messages_domain(domain);
    return gen(name);
  }

  // The target charset comes first, then the source. The argument must be UTF-8, as the literals
  // here are.
  static std::string koi8(const std::string& utf8) {
    return locale_test::iconv_oracle("KOI8-R", "UTF-8", utf8).value();
  }
};

// Both ways of asking for a plural, a message object and ngettext, must choose the same form.
// "{1}" stays in the result because nothing is formatted here.
TEST_F(Translation, PluralFormsFollowEachCatalogsRule) {
  struct Case {
    const char* locale;
    long long n;
    const char* expected;
  };
  // The counts sit at the edges of the rules. Russian 21 takes the form of 1, but 11 and 111 do
  // not. Arabic looks at n%100 for larger counts: 103 leaves 3 and reads like 3, while 102 leaves
  // 2 and yet reads like 100, since the dual is for exactly 2. Japanese has one form for all.
  const Case cases[] = {
      {"ru_RU.UTF-8", 1, "{1} файл"},       {"ru_RU.UTF-8", 2, "{1} файла"},
      {"ru_RU.UTF-8", 5, "{1} файлов"},     {"ru_RU.UTF-8", 11, "{1} файлов"},
      {"ru_RU.UTF-8", 21, "{1} файл"},      {"ru_RU.UTF-8", 22, "{1} файла"},
      {"ru_RU.UTF-8", 111, "{1} файлов"},   {"ru_RU.UTF-8", 0, "{1} файлов"},
      {"ar_EG.UTF-8", 0, "لا ملفات"},       {"ar_EG.UTF-8", 1, "ملف واحد"},
      {"ar_EG.UTF-8", 2, "ملفان"},          {"ar_EG.UTF-8", 3, "{1} ملفات"},
      {"ar_EG.UTF-8", 11, "{1} ملفًا"},     {"ar_EG.UTF-8", 100, "{1} ملف"},
      {"ar_EG.UTF-8", 102, "{1} ملف"},      {"ar_EG.UTF-8", 103, "{1} ملفات"},
      {"ja_JP.UTF-8", 1, "{1} 個のファイル"}, {"ja_JP.UTF-8", 2, "{1} 個のファイル"},
      {"de_DE.UTF-8", 1, "{1} Datei"},      {"de_DE.UTF-8", 7, "{1} Dateien"},
      // No catalog for the language: the English rule.
      {"fi_FI.UTF-8", 1, "{1} file"},       {"fi_FI.UTF-8", 0, "{1} files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " n=" + std::to_string(c.n));
    const std::locale loc = make(c.locale);
    EXPECT_EQ(ql::translate("{1} file", "{1} files", c.n).str(loc), c.expected);
    EXPECT_EQ(ql::ngettext("{1} file", "{1} files", c.n, loc), c.expected);
  }
}

// Without a translation the source strings are chosen by the English rule: only a count of exactly
// 1 takes the singular, so 0 and -1 show the plural.
TEST_F(Translation, MissingMessagesShowTheirSourceText) {
  const std::locale loc = make("ru_RU.UTF-8");
  EXPECT_EQ(ql::gettext("Hello", loc), "Привет");
  EXPECT_EQ(ql::gettext("Not in the catalog", loc), "Not in the catalog");
  EXPECT_EQ(ql::ngettext("one apple", "{1} apples", 1, loc), "one apple");
  EXPECT_EQ(ql::ngettext("one apple", "{1} apples", 0, loc), "{1} apples");
  EXPECT_EQ(ql::ngettext("one apple", "{1} apples", -1, loc), "{1} apples");
  // A locale without catalogs at all.
  EXPECT_EQ(ql::gettext("Hello", std::locale::classic()), "Hello");
  // The classic locale has no catalogs installed, yet the calls still return source text instead
  // of throwing.
  EXPECT_EQ(ql::ngettext("one", "many", 2, std::locale::classic()), "many");
  EXPECT_EQ(ql::gettext(L"Hello", std::locale::classic()), L"Hello");
}

TEST_F(Translation, ContextsSelectTheirOwnTranslation) {
  const std::locale loc = make("ru_RU.UTF-8");
  EXPECT_EQ(ql::gettext("Open", loc), "Открыто");
  EXPECT_EQ(ql::pgettext("menu", "Open", loc), "Открыть");
  EXPECT_EQ(ql::pgettext("door", "Open", loc), "Открытая");
  // An unknown context shows the source text; it does not borrow the translation that "Open" has
  // without a context.
  EXPECT_EQ(ql::pgettext("window", "Open", loc), "Open");
  // An empty context is a context of its own, with its own entry in the catalog.
  EXPECT_EQ(ql::pgettext("", "Close", loc), "Закрыть (пустой контекст)");
  EXPECT_EQ(ql::npgettext("menu", "{1} item", "{1} items", 3, loc), "{1} пункта");
  // Here the fallback is the plural source text, chosen for 3 by the English rule.
  EXPECT_EQ(ql::npgettext("window", "{1} item", "{1} items", 3, loc), "{1} items");
  EXPECT_EQ(ql::translate("menu", "Open").str(loc), "Открыть");
  EXPECT_EQ(ql::translate(std::string("menu"), std::string("{1} item"), std::string("{1} items"), 5)
                .str(loc),
            "{1} пунктов");
}

TEST_F(Translation, DomainsByNameAndOnTheStream) {
  const std::locale loc = make("ru_RU.UTF-8", {"app", "other"});
  EXPECT_EQ(ql::gettext("Hello", loc), "Привет");
  EXPECT_EQ(ql::dgettext("other", "Hello", loc), "Здравствуйте");
  // An unknown domain does not fall back to "app", which does translate "Hello".
  EXPECT_EQ(ql::dgettext("unknown", "Hello", loc), "Hello");
  EXPECT_EQ(ql::dngettext("app", "{1} file", "{1} files", 2, loc), "{1} файла");
  EXPECT_EQ(ql::dpgettext("app", "menu", "Open", loc), "Открыть");
  // "other" has no entry for this message, so the source plural appears although the domain itself
  // is loaded.
  EXPECT_EQ(ql::dnpgettext("other", "menu", "{1} item", "{1} items", 2, loc), "{1} items");

  std::ostringstream out;
  out.imbue(loc);
  // The domain set on the stream holds until the next as::domain. The same "Hello" is thus looked
  // up in the default domain, in "other" and in "unknown", before "app" supplies the form for 5.
  out << ql::translate("Hello") << '|' << ql::as::domain("other") << ql::translate("Hello") << '|'
      << ql::as::domain("unknown") << ql::translate("Hello") << '|' << ql::as::domain("app")
      << ql::translate("{1} file", "{1} files", 5);
  EXPECT_EQ(out.str(), "Привет|Здравствуйте|Hello|{1} файлов");
}

TEST_F(Translation, LegacyCharsetsAreConverted) {
  struct Case {
    const char* locale;
    const char* domain;
    std::string hello;
    std::string two_files;
  };
  // Two charsets vary independently, the catalog's and the locale's, and the result has to be in
  // the locale's. The literal "Gr\xFC\xDF" "e" is split because the e would otherwise be read as a
  // further hex digit of the escape.
  const Case cases[] = {
      {"ru_RU.UTF-8", "app_koi8", "Привет", "{1} файла"},
      {"ru_RU.KOI8-R", "app", koi8("Привет"), koi8("{1} файла")},
      {"ru_RU.KOI8-R", "app_koi8", koi8("Привет"), koi8("{1} файла")},
      {"de_DE.UTF-8", "app", "Grüße", "{1} Dateien"},
      {"de_DE.ISO-8859-15", "app", "Gr\xFC\xDF" "e", "{1} Dateien"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.domain);
    const std::locale loc = make(c.locale, {c.domain});
    EXPECT_EQ(ql::gettext("Hello", loc), c.hello);
    EXPECT_EQ(ql::ngettext("{1} file", "{1} files", 2, loc), c.two_files);
  }
  // A lookup with a context must work in a legacy locale too, with the result converted like the
  // others.
  const std::locale koi8_locale = make("ru_RU.KOI8-R", {"app"});
  EXPECT_EQ(ql::pgettext("menu", "Open", koi8_locale), koi8("Открыть"));
}

TEST_F(Translation, ByteSwappedCatalogReadsLikeTheNativeOne) {
  const std::locale native = make("ru_RU.UTF-8", {"app"});
  const std::locale swapped = make("ru_RU.UTF-8", {"app_be"});
  EXPECT_EQ(ql::gettext("Hello", swapped), "Привет");
  // "Missing" is there so that a failed lookup is compared as well as the successful ones.
  for (const char* id : {"Hello", "Open", "Missing"})
    EXPECT_EQ(ql::gettext(id, swapped), ql::gettext(id, native)) << id;
  EXPECT_EQ(ql::pgettext("menu", "Open", swapped), "Открыть");
  // Counts 0 to 30 reach all three Russian forms, including the exceptions 11 to 14 and the return
  // to the singular form at 21.
  for (long long n = 0; n <= 30; ++n)
    EXPECT_EQ(ql::ngettext("{1} file", "{1} files", n, swapped),
              ql::ngettext("{1} file", "{1} files", n, native))
        << n;
}

// The wide results must be the same whichever of the three catalogs they come from, so the
// expected texts do not depend on the domain.
TEST_F(Translation, WideMessages) {
  for (const char* domain : {"app", "app_koi8", "app_be"}) {
    SCOPED_TRACE(domain);
    const std::locale loc = make("ru_RU.UTF-8", {domain});
    EXPECT_EQ(ql::gettext(L"Hello", loc), L"\u041F\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(ql::ngettext(L"{1} file", L"{1} files", 5, loc),
              L"{1} \u0444\u0430\u0439\u043B\u043E\u0432");
    EXPECT_EQ(ql::pgettext(L"menu", L"Open", loc), L"\u041E\u0442\u043A\u0440\u044B\u0442\u044C");
    EXPECT_EQ(ql::gettext(L"Missing", loc), L"Missing");
    std::wostringstream out;
    out.imbue(loc);
    // A message can be made from a wide literal or from a std::wstring; the second has no
    // translation and appears as written.
    out << ql::translate(L"Hello") << L' ' << ql::translate(std::wstring(L"Missing"));
    EXPECT_EQ(out.str(), L"\u041F\u0440\u0438\u0432\u0435\u0442 Missing");
  }
}

// Untranslated source text is converted from the encoding of its own domain's sources.
TEST_F(Translation, SourceTextUsesItsDomainsEncoding) {
  // Both orders are tried, so that the encoding has to follow the named domain and not whichever
  // domain was added first.
  for (const auto& domains : {std::vector<std::string>{"app", "legacy/ISO-8859-1"},
                              std::vector<std::string>{"legacy/ISO-8859-1", "app"}}) {
    SCOPED_TRACE(domains.front());
    const std::locale loc = make("de_DE.UTF-8", domains);
    // The Latin-1 bytes have to find their entry in the catalog, and the translation comes back in
    // UTF-8.
    EXPECT_EQ(ql::dgettext("legacy", "K\xE4se", loc), "Käsesorte");
    // No translation exists here: the source bytes FC and DF are converted to the UTF-8 for "üß".
    // The same words in "app" are UTF-8 already and must stay as they are.
    EXPECT_EQ(ql::dgettext("legacy", "Gr\xFC\xDF dich", loc), "Grüß dich");
    EXPECT_EQ(ql::dgettext("app", "Grüß dich", loc), "Grüß dich");
    EXPECT_EQ(ql::dngettext("legacy", "\xC4pfel", "\xC4pfel", 3, loc), "Äpfel");
    std::ostringstream out;
    out.imbue(loc);
    // Switching the domain in the middle of a stream also switches the encoding assumed for the
    // source text.
    out << ql::as::domain("legacy") << ql::translate("Gr\xFC\xDF dich") << '|'
        << ql::as::domain("app") << ql::translate("Grüß dich");
    EXPECT_EQ(out.str(), "Grüß dich|Grüß dich");
  }
}

TEST_F(Translation, MessagesOutliveTheirArgumentsAndUseTheGlobalLocale) {
  const std::locale loc = make("ru_RU.UTF-8");
  // `id` is destroyed when the lambda returns, so the message has to hold its own copy of the text
  // to be usable afterwards.
  ql::message held = [] {
    const std::string id = "Hello";
    return ql::translate(id);
  }();
  const ql::message copy = held;
  EXPECT_EQ(copy.str(loc), "Привет");
  // The conversion to std::string takes no locale and so uses the global one. The former global
  // locale is put back before the result is checked, so that later tests do not inherit the
  // Russian one.
  const std::locale saved = std::locale::global(loc);
  const std::string converted = held;
  std::locale::global(saved);
  EXPECT_EQ(converted, "Привет");
  // A default-constructed message is empty text, not an error.
  EXPECT_EQ(ql::message().str(loc), "");
}

TEST_F(Translation, FormatTakesItsPatternFromTheStreamsCatalog) {
  std::ostringstream out;
  out.imbue(make("ru_RU.UTF-8"));
  const long long n = 22;
  // The n given to translate selects the form and the n after % fills "{1}". For 22 the Russian
  // pattern is "{1} файла", giving "22 файла"; in the domain "nowhere" the English plural is the
  // pattern. The pattern is looked up only on output, when the stream's locale and domain are
  // known.
  out << ql::format(ql::translate("{1} file", "{1} files", n)) % n << '|'
      << ql::as::domain("nowhere") << ql::format(ql::translate("{1} file", "{1} files", n)) % n;
  EXPECT_EQ(out.str(), "22 файла|22 files");
}

}  // namespace
