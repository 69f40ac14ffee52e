// Parsing the same texts with ours, the standard library's from_chars, fast_float and strtod.
// One iteration parses the whole set; times compare per set.
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <charconv>
#include <cstdlib>
#include <quarn/charconv/from_chars.hpp>
#include <string>
#include <vector>

#include "bench_data.hpp"

namespace {

enum class input { uniform, integers, shortest };

template <class T>
const std::vector<std::string>& texts(input which) {
  // Selects the narrow sets for float, so its integers stay below 2^24 and its uniform texts carry
  // at most nine digits.
  constexpr bool single = sizeof(T) == 4;
  switch (which) {
    case input::uniform:
      return bench_data::uniform_texts(single);
    case input::integers:
      return bench_data::integer_texts(single);
    // Stands for input::shortest and also gives every path a return value.
    default:
      return bench_data::shortest_texts(single);
  }
}

template <class T, class Parse>
void run(benchmark::State& state, input which, Parse parse) {
  // Fetched before the loop, so building the texts on first use is not timed.
  const auto& set = texts<T>(which);
  for (auto _ : state) {
    for (const std::string& text : set) {
      T value;
      parse(text.data(), text.data() + text.size(), value);
      // The parsed value has no other use, and without this the compiler could remove the parse.
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
}

template <class T>
void quarn_parse(benchmark::State& state, input which) {
  run<T>(state, which,
         [](const char* f, const char* l, T& v) { quarn::charconv::from_chars(f, l, v); });
}
template <class T>
void std_parse(benchmark::State& state, input which) {
  // The type of v selects the overload, so the float cases round straight to float instead of
  // going through double.
  run<T>(state, which, [](const char* f, const char* l, T& v) { std::from_chars(f, l, v); });
}
template <class T>
void fast_float_parse(benchmark::State& state, input which) {
  run<T>(state, which, [](const char* f, const char* l, T& v) { fast_float::from_chars(f, l, v); });
}
// strtod takes no end pointer and stops at the first character that does not fit. It relies on the
// null that std::string keeps after its data, and it expects the decimal point of the current C
// locale.
void strtod_parse(benchmark::State& state, input which) {
  run<double>(state, which,
              [](const char* f, const char*, double& v) { v = std::strtod(f, nullptr); });
}
// Fixed to float, so that it reads the same narrow texts as the templates do with T = float.
void strtof_parse(benchmark::State& state, input which) {
  run<float>(state, which,
             [](const char* f, const char*, float& v) { v = std::strtof(f, nullptr); });
}

// c_parse is not tied to T by the compiler. The caller must pair double with strtod_parse and
// float with strtof_parse; register_set<float> with strtod_parse would compile, yet time the wide
// texts beside three peers reading the narrow ones.
template <class T, class CParse>
void register_set(const std::string& name, input which, CParse c_parse, const char* c_name) {
  benchmark::RegisterBenchmark((name + "/quarn").c_str(), quarn_parse<T>, which);
  benchmark::RegisterBenchmark((name + "/std").c_str(), std_parse<T>, which);
  benchmark::RegisterBenchmark((name + "/fast_float").c_str(), fast_float_parse<T>, which);
  // The C function's name ends the label, as in parse_double_uniform17/strtod.
  benchmark::RegisterBenchmark((name + "/" + c_name).c_str(), c_parse, which);
}

}  // namespace

// Each call adds four cases, so the six calls register 24.
void register_parse_benchmarks() {
  register_set<double>("parse_double_uniform17", input::uniform, strtod_parse, "strtod");
  register_set<double>("parse_double_integers", input::integers, strtod_parse, "strtod");
  register_set<double>("parse_double_shortest", input::shortest, strtod_parse, "strtod");
  register_set<float>("parse_float_uniform9", input::uniform, strtof_parse, "strtof");
  register_set<float>("parse_float_integers", input::integers, strtof_parse, "strtof");
  register_set<float>("parse_float_shortest", input::shortest, strtof_parse, "strtof");
}
