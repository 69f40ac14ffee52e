// A generator's cache shared by threads.
#include <gtest/gtest.h>

#include <quarn/locale/generator.hpp>
#include <quarn/locale/info.hpp>
#include <quarn_test/scale.hpp>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace ql = quarn::locale;

namespace {

TEST(GeneratorThreads, EveryThreadGetsTheOneCachedLocalePerName) {
  locale_test::use_private_locales();
  ql::generator gen;
  gen.locale_cache_enabled(true);
  const std::vector<std::string> names = {"de_DE.UTF-8", "ru_RU.KOI8-R", "ja_JP.EUC-JP", "C"};
  const int rounds = quarn_test::scaled(20);
  constexpr int thread_count = 4;
  // Sized before the threads start, and each thread appends only to its own element, so the
  // results need no lock.
  std::vector<std::vector<std::locale>> seen(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    // t is captured by value because the loop goes on changing it.
    threads.emplace_back([&, t] {
      for (int r = 0; r < rounds; ++r) {
        for (const std::string& name : names) seen[t].push_back(gen.generate(name));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (std::size_t n = 0; n < names.size(); ++n) {
    SCOPED_TRACE(names[n]);
    const std::locale cached = gen.generate(names[n]);
    EXPECT_EQ(std::use_facet<ql::info>(cached).name(), names[n]);
    // Looks at the last round of a thread, the one furthest from the first builds: with 20 rounds
    // of four names, entry 80 - 4 + n. At least one round is needed, or the index wraps.
    for (const auto& per_thread : seen) {
      // Threads may each build a name the first time; once one is stored, all get it.
      EXPECT_TRUE(per_thread[per_thread.size() - names.size() + n] == cached);
    }
  }
}

// Reading, replacing and using the global manager overlap in four threads. Each puts back a copy
// of what it read, so the manager stays usable whichever write comes last.
TEST(GeneratorThreads, GlobalManagerIsSharedSafely) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int r = 0; r < quarn_test::scaled(50); ++r) {
        ql::localization_backend_manager m = ql::localization_backend_manager::global();
        ql::localization_backend_manager::global(m);
        const ql::generator gen;
        EXPECT_TRUE(std::has_facet<ql::info>(gen("C")));
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace
