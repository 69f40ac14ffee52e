// Layout constants of the IEEE binary32 and binary64 formats behind float and double, taken
// from std::numeric_limits, and the constants of the parsing algorithms for each.
#ifndef QUARN_CHARCONV_DETAIL_BINARY_FORMAT_HPP
#define QUARN_CHARCONV_DETAIL_BINARY_FORMAT_HPP

#include <cstdint>
#include <cstring>
#include <limits>
#include <quarn/charconv/detail/wide_integer.hpp>
#include <type_traits>

namespace quarn {
namespace charconv {
namespace detail {

// Largest k with 5^k < 2^bits: 10^k is then exact in a format with that many significand bits.
// bits must be below 126.
constexpr int exact_power_of_ten_limit(int bits) noexcept {
  int k = 0;
  const uint128 limit = uint128(1) << bits;
  for (uint128 five_power = 5; five_power < limit; five_power *= 5) ++k;
  return k;
}

template <class T>
struct binary_format {
  static_assert(std::numeric_limits<T>::is_iec559, "float and double must be IEEE formats");
  using bits_type = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;

  static constexpr int digits = std::numeric_limits<T>::digits;  // with the hidden bit
  static constexpr int significand_bits = digits - 1;            // stored
  static constexpr int exponent_bias = std::numeric_limits<T>::max_exponent - 1;
  static constexpr int infinite_power = 2 * std::numeric_limits<T>::max_exponent - 1;
  // Exponent of the last significand bit of a subnormal value.
  static constexpr int min_binary_exponent = std::numeric_limits<T>::min_exponent - digits;
  static constexpr bits_type fraction_mask = (bits_type(1) << significand_bits) - 1;
  static constexpr bits_type exponent_mask = bits_type(infinite_power) << significand_bits;
  static constexpr bits_type sign_mask = bits_type(1) << (sizeof(T) * 8 - 1);
  static constexpr bits_type infinity_bits = exponent_mask;
  static constexpr bits_type quiet_bit = bits_type(1) << (significand_bits - 1);
  static constexpr bits_type quiet_nan_bits = exponent_mask | quiet_bit;
  static constexpr bits_type signaling_nan_bits = exponent_mask | (quiet_bit >> 1);

  // 10^0 .. 10^fast_path_max_power are exact in T.
  static constexpr int fast_path_max_power = exact_power_of_ten_limit(digits);
  static constexpr std::uint64_t fast_path_max_significand = std::uint64_t(1) << digits;

  // Outside [lemire_min_power, lemire_max_power] any 19-digit significand gives 0 or infinity.
  static constexpr int lemire_min_power = sizeof(T) == 4 ? -65 : -342;
  static constexpr int lemire_max_power = sizeof(T) == 4 ? 38 : 308;
  // Exact decimal halfway cases need w × 5^q to fit the 64-bit product: q ≤ this.
  static constexpr int lemire_max_tie_power = sizeof(T) == 4 ? 10 : 23;
};

template <class T>
T from_bits(typename binary_format<T>::bits_type bits) noexcept {
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

template <class T>
typename binary_format<T>::bits_type to_bits(T value) noexcept {
  typename binary_format<T>::bits_type bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
