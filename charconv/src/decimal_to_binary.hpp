// Decimal text to float or double, exactly rounded to nearest-even: Clinger's fast path, then
// Eisel–Lemire, then an exact big-integer comparison with the halfway point for the rest. The
// first two are inline here, the comparison lives in decimal_to_binary.cpp.
#ifndef QUARN_CHARCONV_SRC_DECIMAL_TO_BINARY_HPP
#define QUARN_CHARCONV_SRC_DECIMAL_TO_BINARY_HPP

#include <cstdint>
#include <limits>

#include "binary_format.hpp"
#include "decimal_grammar.hpp"
#include "eisel_lemire.hpp"

namespace quarn {
namespace charconv {
namespace detail {

// Rounds the number to candidate or the value just above it: candidate must be the largest
// value not above an approximation that errs by far less than half a unit downward.
template <class T>
typename binary_format<T>::bits_type round_by_comparison(
    const decimal_number& n, typename binary_format<T>::bits_type candidate) noexcept;

extern template binary_format<float>::bits_type round_by_comparison<float>(
    const decimal_number&, binary_format<float>::bits_type) noexcept;
extern template binary_format<double>::bits_type round_by_comparison<double>(
    const decimal_number&, binary_format<double>::bits_type) noexcept;

// Reading the rounding mode through volatile data keeps the compiler from assuming one.
template <class T>
inline bool rounds_to_nearest() noexcept {
  static volatile T tiny = std::numeric_limits<T>::min();
  const T t = tiny;
  return T(1) + t == T(1) && T(1) - t == T(1);
}

template <class T>
struct exact_powers {
  T values[binary_format<T>::fast_path_max_power + 1];
  // Largest w with w × 10^k exact, for the directed rounding modes.
  std::uint64_t max_significand[binary_format<T>::fast_path_max_power + 1];

  constexpr exact_powers() noexcept : values(), max_significand() {
    T power = 1;
    std::uint64_t five_power = 1;
    for (int k = 0; k <= binary_format<T>::fast_path_max_power; ++k) {
      values[k] = power;
      max_significand[k] = binary_format<T>::fast_path_max_significand / five_power;
      power *= 10;
      five_power *= 5;
    }
  }
};

template <class T>
inline constexpr exact_powers<T> powers_of_ten{};

// Clinger: w and 10^|q| are exact in T, so one multiplication or division rounds once. A
// product that is itself exact needs no rounding at all and so no look at the rounding mode.
template <class T>
inline bool fast_path(const decimal_number& n, T& result) noexcept {
  using format = binary_format<T>;
  if (n.truncated || n.exponent < -format::fast_path_max_power ||
      n.exponent > format::fast_path_max_power || n.significand > format::fast_path_max_significand)
    return false;
  const T w = static_cast<T>(n.significand);
  if (n.exponent >= 0 && n.significand <= powers_of_ten<T>.max_significand[n.exponent]) {
    result = w * powers_of_ten<T>.values[n.exponent];
    return true;
  }
  if (!rounds_to_nearest<T>()) return false;
  result = n.exponent < 0 ? w / powers_of_ten<T>.values[-n.exponent]
                          : w * powers_of_ten<T>.values[n.exponent];
  return true;
}

// The magnitude's bit pattern: 0 for a zero result, the infinity pattern on overflow.
template <class T>
inline typename binary_format<T>::bits_type decimal_to_binary(const decimal_number& n) noexcept {
  using format = binary_format<T>;
  if (n.significand == 0) return 0;
  T fast;
  if (fast_path(n, fast)) return to_bits(fast);
  const lemire_result<T> lower = eisel_lemire<T>(n.exponent, n.significand);
  if (lower.decided) {
    if (!n.truncated) return lower.bits;
    // The digits left out put the value between w and w + 1 units.
    const lemire_result<T> upper = eisel_lemire<T>(n.exponent, n.significand + 1);
    if (upper.decided && upper.bits == lower.bits) return lower.bits;
  }
  const auto candidate = truncated_candidate<T>(n.exponent, n.significand);
  if (candidate == format::infinity_bits) return candidate;
  return round_by_comparison<T>(n, candidate);
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
