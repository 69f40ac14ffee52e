#include "decimal_to_binary.hpp"

#include <cstdint>

#include "big_integer.hpp"

namespace quarn {
namespace charconv {
namespace detail {
namespace {

// The exact comparison needs about 2,700 bits: 800 digits on one side, the halfway point times
// 5^(digits + 343) on the other.
using comparison_integer = big_integer<64>;

}  // namespace

// Rounds the decimal number to candidate or the value just above it by comparing its digits
// with the halfway point between the two.
template <class T>
typename binary_format<T>::bits_type round_by_comparison(
    const decimal_number& n, typename binary_format<T>::bits_type candidate) noexcept {
  using format = binary_format<T>;
  const auto exponent_field = static_cast<std::int64_t>(candidate >> format::significand_bits);
  std::uint64_t m = candidate & format::fraction_mask;
  std::int64_t e = format::min_binary_exponent;
  if (exponent_field != 0) {
    m |= std::uint64_t(1) << format::significand_bits;
    e = exponent_field - format::exponent_bias - format::significand_bits;
  }

  comparison_integer digits;
  significant_digits reader(n);
  std::uint64_t chunk = 0;
  for (int count; (count = reader.next(chunk)) != 0;) {
    std::uint64_t scale = 1;
    for (int i = 0; i < count; ++i) scale *= 10;
    digits.multiply_add(scale, chunk);
  }
  const std::int64_t decimal_exponent = reader.exponent();

  // digits × 10^decimal_exponent against (2m + 1) × 2^(e − 1)
  comparison_integer halfway(2 * m + 1);
  if (decimal_exponent >= 0) {
    digits.multiply_by_power_of_five(decimal_exponent);
  } else {
    halfway.multiply_by_power_of_five(-decimal_exponent);
  }
  const std::int64_t shift = (e - 1) - decimal_exponent;
  if (shift >= 0) {
    halfway.shift_left(shift);
  } else {
    digits.shift_left(-shift);
  }
  const int order = compare(digits, halfway);
  if (order < 0 || (order == 0 && (candidate & 1) == 0)) return candidate;
  return candidate + 1;
}

template binary_format<float>::bits_type round_by_comparison<float>(
    const decimal_number&, binary_format<float>::bits_type) noexcept;
template binary_format<double>::bits_type round_by_comparison<double>(
    const decimal_number&, binary_format<double>::bits_type) noexcept;

}  // namespace detail
}  // namespace charconv
}  // namespace quarn
