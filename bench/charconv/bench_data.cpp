/*
 * Builds the benchmark inputs on first use and keeps them until the process ends. Each accessor
 * holds its vectors as function-local statics, so callers share one set by reference, and the
 * shortest texts are printed from the same random values that the accessors for numbers return.
 * Each generator seeds its own engine, so the order of first calls does not change the data.
 */
#include "bench_data.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace bench_data {
namespace {

template <class T, class Bits>
std::vector<T> finite_values(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<T> values;
  // Patterns of infinities and NaNs are dropped and drawn again, so the result has exactly count
  // values.
  while (values.size() < count) {
    // Bits must be as wide as T, because memcpy reads sizeof value bytes from it; for float the
    // cast keeps the low 32 bits of a draw.
    const auto bits = static_cast<Bits>(rng());
    T value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

template <class T>
std::vector<std::string> shortest_of(const std::vector<T>& values) {
  std::vector<std::string> texts;
  for (const T value : values) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so r.ptr marks the end of the text.
    texts.emplace_back(buffer, r.ptr);
  }
  return texts;
}

std::vector<std::string> make_uniform(bool single) {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> uniform(0, 1);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    char buffer[64];
    if (single) {
      // Nine significant digits are enough to tell any two floats apart, and 17 any two doubles.
      std::snprintf(buffer, sizeof buffer, "%.9g",
                    static_cast<double>(static_cast<float>(uniform(rng))));
    } else {
      std::snprintf(buffer, sizeof buffer, "%.17g", uniform(rng));
    }
    texts.emplace_back(buffer);
  }
  return texts;
}

std::vector<std::string> make_integers(bool single) {
  std::mt19937_64 rng(2);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    // Up to 2^24 = 16777216 a float holds every integer exactly, and up to 2^53 a double does.
    const std::uint64_t limit = single ? (std::uint64_t(1) << 24) : (std::uint64_t(1) << 53);
    texts.push_back(std::to_string(rng() % limit));
  }
  return texts;
}

}  // namespace

const std::vector<std::string>& uniform_texts(bool single) {
  static const std::vector<std::string> narrow = make_uniform(true), wide = make_uniform(false);
  return single ? narrow : wide;
}

const std::vector<std::string>& integer_texts(bool single) {
  static const std::vector<std::string> narrow = make_integers(true), wide = make_integers(false);
  return single ? narrow : wide;
}

const std::vector<std::string>& shortest_texts(bool single) {
  static const std::vector<std::string> narrow = shortest_of(random_floats()),
                                        wide = shortest_of(random_doubles());
  return single ? narrow : wide;
}

const std::vector<double>& random_doubles() {
  static const std::vector<double> values = finite_values<double, std::uint64_t>(3);
  return values;
}

const std::vector<float>& random_floats() {
  static const std::vector<float> values = finite_values<float, std::uint32_t>(4);
  return values;
}

}  // namespace bench_data
