// Numbers and dates written through a generated locale's facets, against std::ostream with the
// standard library's named locale and against ICU's formatters, all for de_DE.
#include <benchmark/benchmark.h>
#include <unicode/datefmt.h>
#include <unicode/numfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <memory>
#include <quarn/locale/as.hpp>
#include <quarn/locale/generator.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Times the formatting of 1000 numbers or 1000 dates per iteration by three rival implementations.
// numbers() and moments() build their inputs once and hand the same values to the three, so
// results within a group can be compared. A benchmark sets up its locale or formatter before the
// loop, then rebuilds one space-separated text per iteration. LOCPATH has to be set before the std
// benchmarks construct their locale, so that happens during static initialization, ahead of main.
constexpr int values_per_round = 1000;

// The named locale is compiled into the build tree; LOCPATH must name it before any lookup.
const bool locales_found = [] {
  setenv("LOCPATH", QUARN_BENCH_LOCPATH, 1);
  return true;
}();

// Values run from -100000 to 7811450.63. The first 13 are negative (i = 12 gives -4967.56, i = 13
// gives 2951.81), so signs, digit grouping and fractions are exercised.
const std::vector<double>& numbers() {
  static const std::vector<double> values = [] {
    std::vector<double> v;
    for (int i = 0; i < values_per_round; ++i) v.push_back(i * 7919.37 - 1e5);
    return v;
  }();
  return values;
}

// The step is a day plus 13 seconds, so no two values share a calendar date.
const std::vector<std::time_t>& moments() {
  static const std::vector<std::time_t> values = [] {
    std::vector<std::time_t> v;
    for (int i = 0; i < values_per_round; ++i) v.push_back(1700000000 + i * 86413L);
    return v;
  }();
  return values;
}

void report(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values_per_round));
}

void number_quarn(benchmark::State& state) {
  std::ostringstream out;
  out.imbue(quarn::locale::generator()("de_DE.UTF-8"));
  // Inserted once for the whole run: out.str() below swaps the buffer but leaves the stream's
  // format state alone.
  out << quarn::locale::as::number;
  for (auto _ : state) {
    out.str(std::string());
    for (const double v : numbers()) out << v << ' ';
    benchmark::DoNotOptimize(out.str().size());
  }
  report(state);
}

void number_std(benchmark::State& state) {
  std::ostringstream out;
  // Throws std::runtime_error if the name cannot be found, so it depends on LOCPATH.
  out.imbue(std::locale("de_DE.UTF-8"));
  for (auto _ : state) {
    out.str(std::string());
    for (const double v : numbers()) out << v << ' ';
    benchmark::DoNotOptimize(out.str().size());
  }
  report(state);
}

void number_icu(benchmark::State& state) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createInstance(icu::Locale("de_DE"), status));
  if (U_FAILURE(status)) return state.SkipWithError("ICU has no de_DE number format");
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (const double v : numbers()) {
      // format() appends, so a fresh string is needed per value; toUTF8String() appends too, hence
      // the clear() per round.
      icu::UnicodeString text;
      format->format(v, text);
      text.toUTF8String(out);
      out += ' ';
    }
    benchmark::DoNotOptimize(out.size());
  }
  report(state);
}

void date_quarn(benchmark::State& state) {
  std::ostringstream out;
  out.imbue(quarn::locale::generator()("de_DE.UTF-8"));
  // time_t is a plain integer type, so the stream state has to say that it means a date; gmt
  // matches gmtime_r and ICU's GMT zone below.
  out << quarn::locale::as::date << quarn::locale::as::gmt;
  for (auto _ : state) {
    out.str(std::string());
    for (const std::time_t t : moments()) out << t << ' ';
    benchmark::DoNotOptimize(out.str().size());
  }
  report(state);
}

void date_std(benchmark::State& state) {
  std::ostringstream out;
  out.imbue(std::locale("de_DE.UTF-8"));
  for (auto _ : state) {
    out.str(std::string());
    for (const std::time_t t : moments()) {
      std::tm tm{};
      gmtime_r(&t, &tm);
      out << std::put_time(&tm, "%x") << ' ';
    }
    benchmark::DoNotOptimize(out.str().size());
  }
  report(state);
}

void date_icu(benchmark::State& state) {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale("de_DE")));
  if (!format) return state.SkipWithError("ICU has no de_DE date format");
  // The formatter takes ownership of the zone, so the raw pointer needs no delete.
  format->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (const std::time_t t : moments()) {
      icu::UnicodeString text;
      // UDate counts milliseconds: 1700000000 becomes 1.7e12.
      format->format(static_cast<UDate>(t) * 1000.0, text);
      text.toUTF8String(out);
      out += ' ';
    }
    benchmark::DoNotOptimize(out.size());
  }
  report(state);
}

BENCHMARK(number_quarn)->Name("format_number/quarn")->Unit(benchmark::kMicrosecond);
BENCHMARK(number_std)->Name("format_number/std")->Unit(benchmark::kMicrosecond);
BENCHMARK(number_icu)->Name("format_number/icu")->Unit(benchmark::kMicrosecond);
BENCHMARK(date_quarn)->Name("format_date/quarn")->Unit(benchmark::kMicrosecond);
BENCHMARK(date_std)->Name("format_date/std")->Unit(benchmark::kMicrosecond);
BENCHMARK(date_icu)->Name("format_date/icu")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
