// Shortest digits of any binary format by exact rational arithmetic (free-format digit
// generation after Steele–White and Burger–Dybvig): the value and the halfway points to its
// neighbours are big integers over a common scale; digits are produced until the prefix alone
// identifies the value, and the last digit is the one nearest the value, ties to even.
// Used for long double, whose formats are too wide for the table-driven method.
#ifndef QUARN_CHARCONV_SRC_EXACT_SHORTEST_HPP
#define QUARN_CHARCONV_SRC_EXACT_SHORTEST_HPP

#include <cmath>
#include <cstdint>
#include <quarn/charconv/detail/wide_integer.hpp>

#include "big_integer.hpp"

namespace quarn {
namespace charconv {
namespace detail {

// value = f × 2^e with 0 < f < 2^digits; min_exponent is e of the smallest subnormal. Writes
// the digits to out and returns their count; value ≈ digits × 10^exponent.
template <std::size_t Limbs>
int exact_shortest(uint128 f, std::int64_t e, int digits, std::int64_t min_exponent, char* out,
                   std::int64_t& exponent) noexcept {
  using big = big_integer<Limbs>;
  // The gap below a power of two is half the gap above it, except at the subnormal boundary.
  const bool boundary = f == (uint128(1) << (digits - 1)) && e > min_exponent;
  const bool even = (f & 1) == 0;
  // value = r / s, upper halfway = (r + plus) / s, lower halfway = (r − minus) / s.
  big r(f), s(1), plus(1), minus(1);
  if (e >= 0) {
    r.shift_left(e + (boundary ? 2 : 1));
    s.assign(boundary ? 4 : 2);
    plus.shift_left(boundary ? e + 1 : e);
    minus.shift_left(e);
  } else {
    r.shift_left(boundary ? 2 : 1);
    s.shift_left(boundary ? 2 - e : 1 - e);
    if (boundary) plus.assign(2);
  }
  // k: the smallest with (r + plus) / s below 10^k (reached from a guess that is never above).
  const int width = bit_width(f);
  auto k = static_cast<std::int64_t>(
      std::ceil(static_cast<double>(e + width - 1) * 0.30102999566398120 - 1e-9));
  if (k >= 0) {
    s.multiply_by_power_of_ten(k);
  } else {
    r.multiply_by_power_of_ten(-k);
    plus.multiply_by_power_of_ten(-k);
    minus.multiply_by_power_of_ten(-k);
  }
  const auto reaches_upper = [&](const big& rest) {
    big sum = rest;
    sum.add(plus);
    const int order = compare(sum, s);
    return even ? order >= 0 : order > 0;
  };
  while (reaches_upper(r)) {
    s.multiply_add(10, 0);
    ++k;
  }

  int count = 0;
  for (;;) {
    r.multiply_add(10, 0);
    plus.multiply_add(10, 0);
    minus.multiply_add(10, 0);
    int digit = 0;
    while (compare(r, s) >= 0) {
      r.subtract(s);
      ++digit;
    }
    const int below = compare(r, minus);
    const bool low = even ? below <= 0 : below < 0;
    const bool high = reaches_upper(r);
    if (!low && !high) {
      out[count++] = static_cast<char>('0' + digit);
      continue;
    }
    if (low && high) {
      big twice = r;
      twice.shift_left(1);
      const int order = compare(twice, s);
      if (order > 0 || (order == 0 && (digit & 1) != 0)) ++digit;
    } else if (high) {
      ++digit;
    }
    out[count++] = static_cast<char>('0' + digit);
    break;
  }
  exponent = k - count;
  return count;
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
