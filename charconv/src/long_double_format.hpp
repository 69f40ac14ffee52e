// Constants of the long double format, whichever it is on the platform (binary128 on 64-bit
// Arm, the 80-bit extended format on x86-64, binary64 elsewhere), from std::numeric_limits.
#ifndef QUARN_CHARCONV_SRC_LONG_DOUBLE_FORMAT_HPP
#define QUARN_CHARCONV_SRC_LONG_DOUBLE_FORMAT_HPP

#include <limits>
#include <quarn/charconv/detail/binary_format.hpp>

namespace quarn {
namespace charconv {
namespace detail {

struct long_double_format {
  using limits = std::numeric_limits<long double>;
  static_assert(limits::radix == 2 && limits::digits <= 120,
                "a binary long double of at most 120 bits");

  static constexpr int digits = limits::digits;
  // Exponent of the last significand bit of the smallest subnormal value.
  static constexpr int min_binary_exponent = limits::min_exponent - digits;
  static constexpr int max_exponent = limits::max_exponent;
  // 10^0 .. 10^max_exact_power are exact.
  static constexpr int max_exact_power = exact_power_of_ten_limit(digits);
  // Significant decimal digits kept in the 128-bit integer: 10^38 < 2^128 < 10^39.
  static constexpr int kept_digits = 38;
  // Bit index of the quiet bit in the value's little-endian bytes: the highest fraction bit,
  // right below the explicit integer bit where the format has one.
  static constexpr int quiet_bit = digits - 2;
};

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
