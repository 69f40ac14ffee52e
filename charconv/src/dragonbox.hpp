// Shortest decimal digits of a float or double by the Dragonbox method: the decimal
// significand D and exponent E (value ≈ D × 10^E) with the fewest digits that read back to the
// same value, the one nearest the value when several qualify, ties to the even one.
//
// Dragonbox (Junekey Jeon, 2020). For a binary value 2^e × f the candidates lie in the
// rounding interval around it; one multiplication by a cached power of ten (rounded up to 128
// or 64 bits) gives the interval's right end scaled by 10^k, and integer checks on the same
// product decide the endpoints and the ties exactly. kappa is chosen so that the first
// attempt, dividing by 10^(kappa+1), usually succeeds.
#ifndef QUARN_CHARCONV_SRC_DRAGONBOX_HPP
#define QUARN_CHARCONV_SRC_DRAGONBOX_HPP

#include <cstdint>
#include <quarn/charconv/detail/binary_format.hpp>
#include <quarn/charconv/detail/log_approximations.hpp>
#include <quarn/charconv/detail/wide_integer.hpp>

#include "shortest_table.hpp"

namespace quarn {
namespace charconv {
namespace detail {

struct decimal_fp {
  std::uint64_t significand;  // without trailing zeros
  int exponent;
};

namespace dragonbox {

template <class Carrier>
inline int remove_trailing_zeros(Carrier& n) noexcept {
  if (n % 10 != 0) return 0;  // the usual case
  int removed = 0;
  if (n % 100000000 == 0) {
    n /= 100000000;
    removed += 8;
  }
  if (n % 10000 == 0) {
    n /= 10000;
    removed += 4;
  }
  if (n % 100 == 0) {
    n /= 100;
    removed += 2;
  }
  if (n % 10 == 0) {
    n /= 10;
    removed += 1;
  }
  return removed;
}

struct mul_result {
  std::uint64_t integer_part;
  bool is_integer;
};

struct parity_result {
  bool parity;
  bool is_integer;
};

// The per-format multiplications: binary64 multiplies 64-bit operands by the 128-bit cache,
// binary32 32-bit operands by the 64-bit cache.
struct binary64_ops {
  using cache_type = uint128_words;
  static constexpr int kappa = 2;
  static constexpr int significand_bits = 52;
  static constexpr int shorter_tie_exponent = -77;

  static cache_type cache(int k) noexcept { return power_of_ten_128[k - binary64_cache_min_k]; }

  static mul_result mul(std::uint64_t u, const cache_type& c) noexcept {
    uint128 r = multiply(u, c.high);
    r += high_word(multiply(u, c.low));
    return {high_word(r), low_word(r) == 0};
  }
  static std::uint64_t delta(const cache_type& c, int beta) noexcept {
    return c.high >> (63 - beta);
  }
  static parity_result mul_parity(std::uint64_t two_f, const cache_type& c, int beta) noexcept {
    const uint128 low_product = multiply(two_f, c.low);
    const std::uint64_t high = two_f * c.high + high_word(low_product);
    const std::uint64_t low = low_word(low_product);
    return {((high >> (64 - beta)) & 1) != 0, ((high << beta) | (low >> (64 - beta))) == 0};
  }
  static std::uint64_t cache_high(const cache_type& c) noexcept { return c.high; }
};

struct binary32_ops {
  using cache_type = std::uint64_t;
  static constexpr int kappa = 1;
  static constexpr int significand_bits = 23;
  static constexpr int shorter_tie_exponent = -35;

  static cache_type cache(int k) noexcept { return power_of_ten_64[k - binary32_cache_min_k]; }

  static mul_result mul(std::uint64_t u, cache_type c) noexcept {
    const std::uint64_t r = static_cast<std::uint64_t>(multiply(u, c) >> 32);
    return {r >> 32, static_cast<std::uint32_t>(r) == 0};
  }
  static std::uint64_t delta(cache_type c, int beta) noexcept { return c >> (63 - beta); }
  static parity_result mul_parity(std::uint64_t two_f, cache_type c, int beta) noexcept {
    const std::uint64_t r = two_f * c;
    return {((r >> (64 - beta)) & 1) != 0, static_cast<std::uint32_t>(r >> (32 - beta)) == 0};
  }
  static std::uint64_t cache_high(cache_type c) noexcept { return c; }
};

template <class Ops>
constexpr std::uint64_t power10(int n) noexcept {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The significand is exactly a power of two: the interval below is half as wide as above.
template <class Ops>
inline decimal_fp shorter_interval(int e) noexcept {
  const int minus_k = floor_log10_pow2_minus_log10_4_over_3(e);
  const int beta = e + floor_log2_pow10(-minus_k);
  const std::uint64_t c = Ops::cache_high(Ops::cache(-minus_k));
  constexpr int bits = Ops::significand_bits;
  constexpr int total = 64;
  std::uint64_t xi = (c - (c >> (bits + 2))) >> (total - bits - 1 - beta);
  const std::uint64_t zi = (c + (c >> (bits + 1))) >> (total - bits - 1 - beta);
  // The significand is even, so both endpoints belong to the interval; the left one is an
  // integer only for e = 2, 3.
  if (!(e >= 2 && e <= 3)) ++xi;

  decimal_fp result{zi / 10, minus_k + 1};
  if (result.significand * 10 >= xi) {
    result.exponent += remove_trailing_zeros(result.significand);
    return result;
  }
  result.significand = ((c >> (total - bits - 2 - beta)) + 1) / 2;
  result.exponent = minus_k;
  if ((result.significand & 1) != 0 && e == Ops::shorter_tie_exponent) {
    --result.significand;
  } else if (result.significand < xi) {
    ++result.significand;
  }
  return result;
}

template <class Ops>
inline decimal_fp nearest(std::uint64_t significand, int e) noexcept {
  constexpr int kappa = Ops::kappa;
  constexpr std::uint64_t big_divisor = power10<Ops>(kappa + 1);
  constexpr std::uint64_t small_divisor = power10<Ops>(kappa);
  const bool include_endpoints = (significand & 1) == 0;

  const int minus_k = floor_log10_pow2(e) - kappa;
  const auto cache = Ops::cache(-minus_k);
  const int beta = e + floor_log2_pow10(-minus_k);
  const std::uint64_t deltai = Ops::delta(cache, beta);
  const std::uint64_t two_fc = significand << 1;
  const mul_result z = Ops::mul((two_fc | 1) << beta, cache);

  decimal_fp result{z.integer_part / big_divisor, 0};
  std::uint64_t r = z.integer_part - big_divisor * result.significand;

  bool small_divisor_case = false;
  if (r < deltai) {
    if (r == 0 && z.is_integer && !include_endpoints) {
      --result.significand;
      r = big_divisor;
      small_divisor_case = true;
    }
  } else if (r > deltai) {
    small_divisor_case = true;
  } else {
    const parity_result x = Ops::mul_parity(two_fc - 1, cache, beta);
    if (!(x.parity || (x.is_integer && include_endpoints))) small_divisor_case = true;
  }
  if (!small_divisor_case) {
    result.exponent = minus_k + kappa + 1;
    result.exponent += remove_trailing_zeros(result.significand);
    return result;
  }

  result.significand *= 10;
  result.exponent = minus_k + kappa;
  std::uint64_t dist = r - (deltai / 2) + (small_divisor / 2);
  const bool approx_y_parity = ((dist ^ (small_divisor / 2)) & 1) != 0;
  const bool divisible = dist % small_divisor == 0;
  dist /= small_divisor;
  result.significand += dist;
  if (divisible) {
    // y is either the candidate or one below; the parity of the exact product tells which,
    // and an integer y is a tie that goes to the even candidate.
    const parity_result y = Ops::mul_parity(two_fc, cache, beta);
    if (y.parity != approx_y_parity) {
      --result.significand;
    } else if (y.is_integer && (result.significand & 1) != 0) {
      --result.significand;
    }
  }
  return result;
}

template <class T, class Ops>
inline decimal_fp shortest(T value) noexcept {
  using format = binary_format<T>;
  const auto bits = to_bits(value);
  const std::uint64_t fraction = bits & format::fraction_mask;
  const int exponent_field =
      static_cast<int>((bits & format::exponent_mask) >> format::significand_bits);
  if (exponent_field == 0) return nearest<Ops>(fraction, format::min_binary_exponent);
  const int e = exponent_field - format::exponent_bias - format::significand_bits;
  // At the smallest normal exponent the gap below is still the subnormal spacing.
  if (fraction == 0 && exponent_field > 1) return shorter_interval<Ops>(e);
  return nearest<Ops>(fraction | (std::uint64_t(1) << format::significand_bits), e);
}

}  // namespace dragonbox

// value must be finite and non-zero; its sign is ignored. Inline: it is most of the work of a
// shortest conversion, whose caller then keeps its state in registers throughout.
inline decimal_fp shortest_decimal(double value) noexcept {
  return dragonbox::shortest<double, dragonbox::binary64_ops>(value);
}
inline decimal_fp shortest_decimal(float value) noexcept {
  return dragonbox::shortest<float, dragonbox::binary32_ops>(value);
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
