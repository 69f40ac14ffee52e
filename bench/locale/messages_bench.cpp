// A million message lookups: ours through a generated locale against the C library's
// dgettext/dngettext on the same MO file. "direct" reads a UTF-8 catalog for a UTF-8 locale
// (both use the file as it is); "converted" reads the KOI8-R copy of it, which both turn into
// UTF-8. Both sides return a std::string, the form a program keeps.
#include <benchmark/benchmark.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/message.hpp>
#include <string>
#include <vector>

namespace ql = quarn::locale;

namespace {

// Compares message lookup speed, with one million lookups per iteration. ids() supplies the keys,
// which have to match the message ids in the catalogs. The quarn side carries its translations in
// a std::locale built by our_locale(), while the C library side works through process-wide state
// set by prepare_c_library(). The singular benchmarks and plural_glibc first probe a known
// message, because a lookup without a translation returns its key and would be timed as if it
// worked. The table at the end pairs four functions with two domains and registers them before
// main runs.
constexpr int lookups = 1000000;

// plural_one[k] and plural_many[k] are two forms of one message and must stay at the same index.
struct catalog_ids {
  std::vector<std::string> singular;
  std::vector<std::string> plural_one;
  std::vector<std::string> plural_many;
};

const catalog_ids& ids() {
  static const catalog_ids all = [] {
    catalog_ids made;
    // Yields "Message number 0" to "Message number 199"; the probes below rely on number 1.
    for (int i = 0; i < 200; ++i) made.singular.push_back("Message number " + std::to_string(i));
    for (int i = 0; i < 50; ++i) {
      made.plural_one.push_back(std::to_string(i) + " file in folder");
      made.plural_many.push_back(std::to_string(i) + " files in folder");
    }
    return made;
  }();
  return all;
}

std::locale our_locale(const char* domain) {
  ql::generator gen;
  // Path and domain go in before gen() is called, since that call builds the locale from them.
  gen.add_messages_path(QUARN_BENCH_CATALOGS);
  gen.add_messages_domain(domain);
  return gen("ru_RU.UTF-8");
}

// The C library in a locale that honours LANGUAGE, reading the catalogs as UTF-8.
bool prepare_c_library(const char* domain) {
  // The environment and setlocale are process-wide, so they are set once; the bindings below
  // belong to a domain and are repeated on every call.
  static const bool in_locale = [] {
    setenv("LANGUAGE", "ru", 1);
    return std::setlocale(LC_ALL, "C.UTF-8") != nullptr || std::setlocale(LC_ALL, "en_US.UTF-8") != nullptr;
  }();
  bindtextdomain(domain, QUARN_BENCH_CATALOGS);
  bind_textdomain_codeset(domain, "UTF-8");
  return in_locale && std::string(dgettext(domain, "Message number 1")) != "Message number 1";
}

void singular_quarn(benchmark::State& state, const char* domain) {
  const std::locale loc = our_locale(domain);
  const std::vector<std::string>& keys = ids().singular;
  // SkipWithError before the loop makes it run zero iterations, so no return is needed.
  if (ql::translate(keys[1].c_str()).str(loc) == keys[1]) state.SkipWithError("catalog not read");
  for (auto _ : state) {
    for (int i = 0; i < lookups; ++i) {
      std::string text = ql::translate(keys[i % keys.size()].c_str()).str(loc);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * lookups);
}

void singular_glibc(benchmark::State& state, const char* domain) {
  if (!prepare_c_library(domain)) state.SkipWithError("the C library does not translate");
  const std::vector<std::string>& keys = ids().singular;
  for (auto _ : state) {
    for (int i = 0; i < lookups; ++i) {
      std::string text = dgettext(domain, keys[i % keys.size()].c_str());
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * lookups);
}

void plural_quarn(benchmark::State& state, const char* domain) {
  const std::locale loc = our_locale(domain);
  const catalog_ids& keys = ids();
  for (auto _ : state) {
    for (int i = 0; i < lookups; ++i) {
      // Key pair and count cycle separately: i = 73 takes pair 23 with count 13. Counts 0 to 29
      // include 1, 11 and 21, and Russian uses one form for 1 and 21 but another for 11.
      const std::size_t k = i % keys.plural_one.size();
      std::string text =
          ql::translate(keys.plural_one[k].c_str(), keys.plural_many[k].c_str(), i % 30).str(loc);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * lookups);
}

void plural_glibc(benchmark::State& state, const char* domain) {
  // The probe is a singular message, so the plural runs also need it in their catalog.
  if (!prepare_c_library(domain)) state.SkipWithError("the C library does not translate");
  const catalog_ids& keys = ids();
  for (auto _ : state) {
    for (int i = 0; i < lookups; ++i) {
      const std::size_t k = i % keys.plural_one.size();
      std::string text = dngettext(domain, keys.plural_one[k].c_str(), keys.plural_many[k].c_str(),
                                   static_cast<unsigned long>(i % 30));
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * lookups);
}

// Named <case>/<implementation> for bench/run.py.
const bool registered = [] {
  using function = void (*)(benchmark::State&, const char*);
  const struct {
    const char* name;
    function run;
    const char* domain;
  } cases[] = {
      {"translate_direct/quarn", singular_quarn, "bench"},
      {"translate_direct/glibc", singular_glibc, "bench"},
      {"translate_converted/quarn", singular_quarn, "bench_koi8"},
      {"translate_converted/glibc", singular_glibc, "bench_koi8"},
      {"plural_direct/quarn", plural_quarn, "bench"},
      {"plural_direct/glibc", plural_glibc, "bench"},
      {"plural_converted/quarn", plural_quarn, "bench_koi8"},
      {"plural_converted/glibc", plural_glibc, "bench_koi8"},
  };
  for (const auto& c : cases) {
    // Copied to locals because the lambda runs from main, after the array is gone; domain points
    // to a string literal and stays valid.
    const function run = c.run;
    const char* domain = c.domain;
    benchmark::RegisterBenchmark(c.name, [run, domain](benchmark::State& state) { run(state, domain); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
