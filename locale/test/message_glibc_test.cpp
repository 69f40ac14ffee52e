// Plural rules of several languages against the C library's own gettext, reading the same MO
// files: its parser and evaluator of "plural=" are an independent oracle.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <locale>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/message.hpp>
#include <string>

#include "test_support.hpp"

namespace ql = quarn::locale;

namespace {

// Puts the C library in a locale whose messages category is not "C" (the only way it honours
// LANGUAGE), and back afterwards.
class c_library_locale {
 public:
  c_library_locale() : saved_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "C.UTF-8"}) {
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

TEST(PluralRules, AgreeWithTheCLibraryForCountsUpTo200) {
  locale_test::use_private_locales();
  const c_library_locale c_locale;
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

}  // namespace
