// Decimal text to float or double, exactly rounded to nearest-even: Clinger's fast path, then
// Eisel–Lemire, then an exact big-integer comparison with the halfway point for the rest. The
// first two are inline (shared with the front end in <quarn/charconv/from_chars.hpp>), the
// comparison lives in decimal_to_binary.cpp.
#ifndef QUARN_CHARCONV_SRC_DECIMAL_TO_BINARY_HPP
#define QUARN_CHARCONV_SRC_DECIMAL_TO_BINARY_HPP

#include <cstdint>
#include <limits>
#include <quarn/charconv/detail/binary_format.hpp>
#include <quarn/charconv/detail/eisel_lemire.hpp>
#include <quarn/charconv/detail/fast_path.hpp>

#include "decimal_grammar.hpp"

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
