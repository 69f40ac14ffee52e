// Catalogs converted and transliterated in several threads at once, each thread for another
// legacy locale, and untranslated text transliterated through the same facets by several
// threads: every thread gets what it gets alone.
#include <gtest/gtest.h>

#include <locale>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/message.hpp>
#include <quarn_test/scale.hpp>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace ql = quarn::locale;

namespace {

// Joins three plain messages and one plural form into a single string, so one comparison covers
// them all.
std::string shown(const std::locale& loc) {
  return ql::gettext("Please wait", loc) + "|" + ql::gettext("Greeting", loc) + "|" +
         ql::gettext("Price", loc) + "|" + ql::ngettext("{1} file", "{1} files", 3, loc);
}

TEST(MessageThreads, EachThreadTransliteratesForItsOwnLocale) {
  locale_test::use_private_locales();
  const std::vector<std::string> names = {"de_DE.ISO-8859-15", "ru_RU.KOI8-R", "ja_JP.EUC-JP",
                                          "fr_FR.ISO-8859-1"};
  // Each call uses a generator of its own, so the threads share none and load their catalogs side
  // by side.
  const auto make = [](const std::string& name) {
    ql::generator gen;
    gen.add_messages_path(QUARN_TEST_CATALOGS);
    gen.add_messages_domain("translit");
    return gen(name);
  };
  // Filled on the main thread before any other starts: this is what each locale shows when used
  // alone.
  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back(shown(make(name)));
  // The same text reads otherwise in each locale.
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(expected[i], expected[j]);

  const int rounds = quarn_test::scaled(10);
  // Sized before the threads start and never resized, so each thread can append to its own element
  // without a lock.
  std::vector<std::vector<std::string>> seen(names.size());
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < names.size(); ++t) {
    // t is captured by value because the loop changes it while threads run. The references stay
    // valid since the threads are joined in this scope.
    threads.emplace_back([&, t] {
      for (int r = 0; r < rounds; ++r) seen[t].push_back(shown(make(names[t])));
    });
  }
  // Joining comes before reading `seen`; without it the checks would race with the writers.
  for (std::thread& t : threads) t.join();
  for (std::size_t t = 0; t < names.size(); ++t) {
    SCOPED_TRACE(names[t]);
    for (const std::string& text : seen[t]) EXPECT_EQ(text, expected[t]);
  }
}

// Source text that no catalog translates, shown through facets that all threads share.
std::string untranslated(const std::locale& loc) {
  // ISO-8859-15 has the quotation marks but neither U+2026 nor U+4E2D, so the text cannot pass
  // through unchanged there.
  return ql::gettext("Not translated \u2026 \u00AByet\u00BB", loc) + "|" +
         ql::ngettext("one \u2026", "{1} \u2026 \u4E2D", 3, loc);
}

// Unlike the test above, the locales are made once and each thread uses all of them, so the same
// facets are called concurrently.
TEST(MessageThreads, SharedFacetsTransliterateUntranslatedTextInEveryThread) {
  locale_test::use_private_locales();
  std::vector<std::locale> locales;
  std::vector<std::string> expected;
  for (const char* name : {"de_DE.ISO-8859-15", "ru_RU.KOI8-R", "ja_JP.EUC-JP"}) {
    ql::generator gen;
    gen.add_messages_path(QUARN_TEST_CATALOGS);
    gen.add_messages_domain("translit");
    locales.push_back(gen(name));
    expected.push_back(untranslated(locales.back()));
  }
  EXPECT_NE(expected[0], expected[1]);
  const int rounds = quarn_test::scaled(20);
  // Four threads for three locales: each thread goes through the whole list, so the numbers need
  // not match.
  std::vector<std::vector<std::string>> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < rounds; ++r)
        for (const std::locale& loc : locales) seen[t].push_back(untranslated(loc));
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::vector<std::string>& texts : seen) {
    // Checked first, since the loop below would pass on missing texts. Each round appends one text
    // per locale in order, so index 4 is the second round's ru_RU text and is compared with
    // expected[1].
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(rounds) * locales.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(texts[i], expected[i % locales.size()]);
  }
}

}  // namespace
