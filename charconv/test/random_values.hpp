// Random finite values for the sweeps: float and double from random bit patterns, long double
// from a random significand and exponent (its 80-bit form has bit patterns that are no value).
#ifndef QUARN_CHARCONV_TEST_RANDOM_VALUES_HPP
#define QUARN_CHARCONV_TEST_RANDOM_VALUES_HPP

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace quarn_test {

template <class T, class Bits>
T random_finite(std::mt19937_64& rng) {
  for (;;) {
    const auto bits = static_cast<Bits>(rng());
    T value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) return value;
  }
}

// Either sign, fraction × 2^exponent with a random fraction in [0, 1) and the exponent drawn
// from [min_exponent, max_exponent); the default range covers every finite value, subnormals
// included.
inline long double random_long_double(
    std::mt19937_64& rng,
    int min_exponent = std::numeric_limits<long double>::min_exponent -
                       std::numeric_limits<long double>::digits,
    int max_exponent = std::numeric_limits<long double>::max_exponent) {
  const long double fraction = std::ldexp(static_cast<long double>(rng()), -64) +
                               std::ldexp(static_cast<long double>(rng()), -128);
  const int exponent =
      min_exponent +
      static_cast<int>(rng() % static_cast<std::uint64_t>(max_exponent - min_exponent));
  const long double value = std::ldexp(fraction, exponent);
  return rng() % 2 ? -value : value;
}

}  // namespace quarn_test

#endif
