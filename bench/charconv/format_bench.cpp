// Formatting random finite values: shortest, and scientific with 6 and 17 digits after the
// point, with ours, std::to_chars, double-conversion and snprintf.
#include <benchmark/benchmark.h>
#include <double-conversion/double-conversion.h>

#include <charconv>
#include <cstdio>
#include <quarn/charconv/to_chars.hpp>
#include <string>
#include <vector>

#include "bench_data.hpp"

namespace {

namespace dc = double_conversion;

// Only the two specialisations have a body, so any other T fails at link time.
template <class T>
const std::vector<T>& values();
template <>
const std::vector<double>& values<double>() {
  return bench_data::random_doubles();
}
template <>
const std::vector<float>& values<float>() {
  return bench_data::random_floats();
}

// precision < 0: shortest.
template <class T, class Format>
void run(benchmark::State& state, Format format) {
  // Fetched ahead of the timing loop, since the first call for a type also builds its set.
  const auto& set = values<T>();
  char buffer[128];
  for (auto _ : state) {
    for (const T value : set) {
      format(buffer, buffer + sizeof buffer, value);
      // DoNotOptimize lets the buffer escape and ClobberMemory then counts as a read of it, so the
      // compiler cannot drop the writes of a call as dead.
      benchmark::DoNotOptimize(buffer);
      benchmark::ClobberMemory();
    }
  }
  // An item is one value: 50 iterations over 10000 values count as 500000 items, so the rate is
  // per number while the time is per set.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
}

template <class T>
void quarn_format(benchmark::State& state, int precision) {
  namespace qc = quarn::charconv;
  // Chosen once, outside the timed loop, so each lambda holds a single call.
  if (precision < 0) {
    run<T>(state, [](char* f, char* l, T v) { qc::to_chars(f, l, v, qc::chars_format::general); });
  } else {
    run<T>(state, [=](char* f, char* l, T v) {
      qc::to_chars(f, l, v, qc::chars_format::scientific, precision);
    });
  }
}

template <class T>
void std_format(benchmark::State& state, int precision) {
  if (precision < 0) {
    // Without a format argument std::to_chars takes the shorter of fixed and scientific notation,
    // and fixed on a tie.
    run<T>(state, [](char* f, char* l, T v) { std::to_chars(f, l, v); });
  } else {
    run<T>(state, [=](char* f, char* l, T v) {
      std::to_chars(f, l, v, std::chars_format::scientific, precision);
    });
  }
}

template <class T>
void double_conversion_format(benchmark::State& state, int precision) {
  const dc::DoubleToStringConverter& converter = dc::DoubleToStringConverter::EcmaScriptConverter();
  run<T>(state, [&](char* f, char* l, T v) {
    dc::StringBuilder builder(f, static_cast<int>(l - f));
    if (precision >= 0) {
      converter.ToExponential(v, precision, &builder);
    } else if (sizeof(T) == 4) {
      // A float widened to double would get the digits of the double: 0.1f would print as
      // 0.10000000149011612 instead of 0.1. Both branches are compiled for each T, hence the
      // casts.
      converter.ToShortestSingle(static_cast<float>(v), &builder);
    } else {
      converter.ToShortest(static_cast<double>(v), &builder);
    }
    // Writes the terminating null, which is therefore part of the measured work.
    builder.Finalize();
  });
}

template <class T>
void snprintf_format(benchmark::State& state, int precision) {
  run<T>(state, [=](char* f, char* l, T v) {
    if (precision >= 0) {
      std::snprintf(f, static_cast<std::size_t>(l - f), "%.*e", precision, static_cast<double>(v));
    } else {
      // printf has no shortest form, so a negative precision falls back to the digit count that
      // always reads back to the same value: the double 0.1 prints as 0.10000000000000001.
      std::snprintf(f, static_cast<std::size_t>(l - f), sizeof(T) == 4 ? "%.9g" : "%.17g",
                    static_cast<double>(v));
    }
  });
}

template <class T>
void register_set(const std::string& name, int precision) {
  // The library keeps the trailing argument and passes it after the state on each run.
  benchmark::RegisterBenchmark((name + "/quarn").c_str(), quarn_format<T>, precision);
  benchmark::RegisterBenchmark((name + "/std").c_str(), std_format<T>, precision);
  benchmark::RegisterBenchmark((name + "/double_conversion").c_str(), double_conversion_format<T>,
                               precision);
  benchmark::RegisterBenchmark((name + "/snprintf").c_str(), snprintf_format<T>, precision);
}

}  // namespace

// Stays outside the unnamed namespace because main.cpp declares and calls it.
void register_format_benchmarks() {
  register_set<double>("format_double_shortest", -1);
  register_set<double>("format_double_scientific6", 6);
  // The precision leaves out the digit before the point, so 17 asks for 18 significant digits.
  register_set<double>("format_double_scientific17", 17);
  register_set<float>("format_float_shortest", -1);
  register_set<float>("format_float_scientific6", 6);
  register_set<float>("format_float_scientific17", 17);
}
