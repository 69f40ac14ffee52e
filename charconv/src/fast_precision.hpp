// The precision forms of double without big integers, for the common case: the value times a
// power of ten from the shortest-digits cache (rounded up to 128 bits) gives the wanted digits
// and the fraction after them to within a few units of 2^-64. When that fraction is too close
// to one half to decide the rounding (always for exact ties), the caller falls back to the
// exact digits.
#ifndef QUARN_CHARCONV_SRC_FAST_PRECISION_HPP
#define QUARN_CHARCONV_SRC_FAST_PRECISION_HPP

#include <cstdint>
#include <quarn/charconv/detail/log_approximations.hpp>
#include <quarn/charconv/detail/wide_integer.hpp>

#include "shortest_table.hpp"

namespace quarn {
namespace charconv {
namespace detail {

constexpr std::uint64_t power_of_ten_u64(int n) noexcept {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// round(m × 2^e × 10^k) to nearest, ties to even, when it is below 10^19 and decidable.
inline bool scaled_rounded(std::uint64_t m, int e, int k, std::uint64_t& result) noexcept {
  if (k < binary64_cache_min_k || k >= binary64_cache_min_k + binary64_cache_count) return false;
  const uint128_words& c = power_of_ten_128[k - binary64_cache_min_k];
  // 10^k ≈ c × 2^(floor_log2_pow10(k) − 127), so the scaled value is m × c / 2^s.
  const int s = 127 - e - floor_log2_pow10(k);
  const int shift = s - 64;  // of the upper 128 bits of the 192-bit product
  if (shift < 0 || shift > 127) return false;
  const uint128 a = multiply(m, c.high);
  const uint128 b = multiply(m, c.low);
  const uint128 middle = static_cast<uint128>(high_word(b)) + low_word(a);
  const std::uint64_t w0 = low_word(b);
  const uint128 upper =
      (static_cast<uint128>(high_word(a) + high_word(middle)) << 64) | low_word(middle);
  const uint128 integer = upper >> shift;
  if (integer >= power_of_ten_u64(19)) return false;
  // The 64 fraction bits right below the integer.
  std::uint64_t fraction;
  if (shift == 0) {
    fraction = w0;
  } else if (shift < 64) {
    fraction = (low_word(upper) << (64 - shift)) | (w0 >> shift);
  } else {
    fraction = low_word(upper >> (shift - 64));
  }
  // The cache errs upward by less than m units of the product's last bit, that is by less
  // than 2^(53 − shift) + 1 units of the fraction's last bit.
  constexpr std::uint64_t half = std::uint64_t(1) << 63;
  const std::uint64_t error = (shift >= 53 ? 0 : (std::uint64_t(1) << (53 - shift))) + 1;
  if (fraction >= half - error && fraction <= half + error) return false;
  result = static_cast<std::uint64_t>(integer) + (fraction > half ? 1 : 0);
  return true;
}

// The value m × 2^e (m > 0) rounded to `digits` (1..18) significant digits: digits × 10^x
// where significand has exactly `digits` digits and x is the exponent of its first one.
inline bool fast_significant_digits(std::uint64_t m, int e, int digits, std::uint64_t& significand,
                                    int& x) noexcept {
  const int width = 64 - leading_zeros(m);
  int estimate = floor_log10_pow2(e + width - 1);  // floor(log10(value)) or one below
  const std::uint64_t low = power_of_ten_u64(digits - 1);
  const std::uint64_t high = power_of_ten_u64(digits);
  for (int attempt = 0; attempt < 2; ++attempt, ++estimate) {
    std::uint64_t n;
    if (!scaled_rounded(m, e, digits - 1 - estimate, n)) return false;
    if (n < low) return false;
    if (n > high) continue;
    x = estimate;
    if (n == high) {  // rounded up to the next power of ten
      n = low;
      ++x;
    }
    significand = n;
    return true;
  }
  return false;
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
