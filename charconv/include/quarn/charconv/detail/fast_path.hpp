// Clinger's fast path for float and double: a significand and a power of ten that are both
// exact in the type need one correctly rounded multiplication or division, no more.
#ifndef QUARN_CHARCONV_DETAIL_FAST_PATH_HPP
#define QUARN_CHARCONV_DETAIL_FAST_PATH_HPP

#include <cstdint>
#include <limits>
#include <quarn/charconv/detail/binary_format.hpp>
#include <quarn/charconv/detail/decimal_number.hpp>

namespace quarn {
namespace charconv {
namespace detail {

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

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
