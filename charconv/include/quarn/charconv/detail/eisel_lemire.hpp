// Decimal to binary for float and double when the significand w has at most 19 digits:
// w × 10^q from one 64×64→128-bit product with a truncated 128-bit power of five (two products
// when the first leaves the bits that decide the rounding open).
#ifndef QUARN_CHARCONV_DETAIL_EISEL_LEMIRE_HPP
#define QUARN_CHARCONV_DETAIL_EISEL_LEMIRE_HPP

#include <cstdint>
#include <quarn/charconv/detail/binary_format.hpp>
#include <quarn/charconv/detail/log_approximations.hpp>
#include <quarn/charconv/detail/power_of_five_table.hpp>
#include <quarn/charconv/detail/wide_integer.hpp>

namespace quarn {
namespace charconv {
namespace detail {

template <class T>
struct lemire_result {
  typename binary_format<T>::bits_type bits;  // without the sign
  bool decided;
};

// The normalised product of w and 5^q: high word with the significand and rounding bits, and
// the binary exponent (biased, as if the value were normal) of the significand's top bit.
struct scaled_product {
  std::uint64_t high;
  std::uint64_t low;
  int upper_bit;  // 1 when the product's top bit is bit 127, else 0 (top bit 126)
  std::int32_t power2;
};

// The table's truncation and the dropped low product make the result at most two units of the
// low word below the exact product, never above.
template <class T>
scaled_product scale_by_power_of_ten(std::int64_t q, std::uint64_t w, bool want_low) noexcept {
  using format = binary_format<T>;
  const int lz = leading_zeros(w);
  w <<= lz;
  const uint128_words& power = power_of_five_128[q - smallest_power_of_five];
  const uint128 first = multiply(w, power.high);
  std::uint64_t high = high_word(first);
  std::uint64_t low = low_word(first);
  constexpr std::uint64_t undecided_mask = ~std::uint64_t(0) >> (format::significand_bits + 3);
  if (want_low || (high & undecided_mask) == undecided_mask) {
    const std::uint64_t carry = high_word(multiply(w, power.low));
    low += carry;
    if (low < carry) ++high;
  }
  const int upper_bit = static_cast<int>(high >> 63);
  const std::int32_t power2 =
      floor_log2_pow10(static_cast<int>(q)) + 63 + upper_bit - lz + format::exponent_bias;
  return {high, low, upper_bit, power2};
}

template <class T>
__attribute__((always_inline)) inline lemire_result<T> eisel_lemire(std::int64_t q,
                                                                    std::uint64_t w) noexcept {
  using format = binary_format<T>;
  using bits_type = typename format::bits_type;
  if (w == 0 || q < format::lemire_min_power) return {0, true};
  if (q > format::lemire_max_power) return {format::infinity_bits, true};

  const scaled_product product = scale_by_power_of_ten<T>(q, w, false);
  constexpr std::uint64_t undecided_mask = ~std::uint64_t(0) >> (format::significand_bits + 3);
  // A carry of the missing low part could still reach the rounding bit.
  if ((product.high & undecided_mask) == undecided_mask && product.low >= ~std::uint64_t(0) - 3)
    return {0, false};

  const int shift = product.upper_bit + 64 - format::significand_bits - 3;
  std::uint64_t mantissa = product.high >> shift;  // significand and one rounding bit
  std::int32_t power2 = product.power2;

  if (power2 <= 0) {
    // Subnormal. Exact decimal halfway points between subnormals need hundreds of digits, so
    // a 19-digit w is never one: rounding half up is rounding to nearest here.
    if (-power2 + 1 >= 64) return {0, true};
    mantissa >>= -power2 + 1;
    mantissa += mantissa & 1;
    mantissa >>= 1;
    // Rounding up the largest subnormal gives the smallest normal value; the bit pattern
    // takes care of that by itself.
    return {static_cast<bits_type>(mantissa), true};
  }

  // An exact halfway case rounds to even. The product is exact (the table entry of 5^q fits
  // in its high word) for 0 ≤ q ≤ 27; below 0 an exact tie shows up as undecided above.
  if (product.low == 0 && q >= 0 && q <= format::lemire_max_tie_power && (mantissa & 3) == 1 &&
      (mantissa << shift) == product.high) {
    mantissa &= ~std::uint64_t(1);
  }
  mantissa += mantissa & 1;
  mantissa >>= 1;
  if (mantissa >= (std::uint64_t(2) << format::significand_bits)) {
    mantissa = std::uint64_t(1) << format::significand_bits;
    ++power2;
  }
  if (power2 >= format::infinite_power) return {format::infinity_bits, true};
  mantissa &= format::fraction_mask;
  return {static_cast<bits_type>((bits_type(power2) << format::significand_bits) | mantissa), true};
}

// The largest value of the format not above the approximation of w × 10^q; the exact value lies
// below the next one up plus a few units in the 60th bit.
template <class T>
typename binary_format<T>::bits_type truncated_candidate(std::int64_t q, std::uint64_t w) noexcept {
  using format = binary_format<T>;
  using bits_type = typename format::bits_type;
  if (w == 0 || q < format::lemire_min_power) return 0;
  if (q > format::lemire_max_power) return format::infinity_bits;
  const scaled_product product = scale_by_power_of_ten<T>(q, w, true);
  const int shift = product.upper_bit + 64 - format::significand_bits - 2;
  std::uint64_t mantissa = product.high >> shift;  // significand only
  if (product.power2 <= 0) {
    if (-product.power2 + 1 >= 64) return 0;
    return static_cast<bits_type>(mantissa >> (-product.power2 + 1));
  }
  if (product.power2 >= format::infinite_power) return format::infinity_bits;
  return static_cast<bits_type>((bits_type(product.power2) << format::significand_bits) |
                                (mantissa & format::fraction_mask));
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
