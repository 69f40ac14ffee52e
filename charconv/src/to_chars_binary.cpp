// to_chars for float and double: Dragonbox digits for the shortest forms, exact big-integer
// digits for the precision forms (float is widened to double, exactly, for those).
#include <limits>
#include <quarn/charconv/detail/binary_format.hpp>
#include <quarn/charconv/to_chars.hpp>

#include "digit_writer.hpp"
#include "dragonbox.hpp"
#include "exact_digits.hpp"
#include "fast_precision.hpp"
#include "hex_format.hpp"
#include "shortest_format.hpp"
#include "special_spelling.hpp"

namespace quarn {
namespace charconv {
namespace {

using detail::binary_format;

// Per-type limits of the shortest forms. In the general form, values from general_fixed_below up
// to general_integer_below print all their integer digits. Both ranges start above 2^23 for float
// and 2^53 for double, where every value is an integer, so the cast to 64 bits loses nothing.
template <class T>
struct shortest_traits;
template <>
struct shortest_traits<float> {
  static constexpr int minimum_room = 9;
  static constexpr int hex_fraction_digits = 6;
  static constexpr float general_fixed_below = 1e7f;
  static constexpr float general_integer_below = 4294967296.0f;  // 2^32
};
template <>
struct shortest_traits<double> {
  static constexpr int minimum_room = 17;
  static constexpr int hex_fraction_digits = 13;
  static constexpr double general_fixed_below = 1e16;
  static constexpr double general_integer_below = 18446744073709551616.0;  // 2^64
};

// Infinity and NaN; false for finite values.
template <class T>
bool write_special(char* first, char* last, T value, to_chars_result& result) noexcept {
  using format = binary_format<T>;
  const auto bits = detail::to_bits(value);
  // An exponent field of all ones marks infinity or NaN; result is left alone for finite values.
  if ((bits & format::exponent_mask) != format::exponent_mask) return false;
  const bool negative = (bits & format::sign_mask) != 0;
  // Zero means infinity. A NaN is canonical only if the quiet bit is the sole fraction bit set;
  // any further payload bit selects the snan spelling.
  const auto fraction = bits & format::fraction_mask;
  const char* text = fraction == 0 ? detail::infinity_spelling(negative)
                                   : detail::nan_spelling(negative, fraction == format::quiet_bit);
  result = detail::write_text(first, last, text);
  return true;
}

// Splits a finite value into the fields of its hexadecimal form. Callers handle zero, infinity and
// NaN beforehand.
template <class T>
detail::hex_parts hex_parts_of(T value) noexcept {
  using format = binary_format<T>;
  const auto bits = detail::to_bits(value);
  const int exponent_field =
      static_cast<int>((bits & format::exponent_mask) >> format::significand_bits);
  // Aligns the fraction to whole hex digits: float has 23 bits for 6 digits, so it moves up by 1,
  // and 1.5f turns 0x400000 into 0x800000, printed as 1.8. Double's 52 bits fill 13 digits
  // exactly.
  constexpr int pad = 4 * shortest_traits<T>::hex_fraction_digits - format::significand_bits;
  detail::hex_parts parts{};
  parts.fraction = static_cast<std::uint64_t>(bits & format::fraction_mask) << pad;
  parts.fraction_digits = shortest_traits<T>::hex_fraction_digits;
  parts.leading = exponent_field == 0 ? 0 : 1;
  // Subnormals share the exponent of field 1 but have a leading 0 instead of 1.
  parts.exponent = (exponent_field == 0 ? 1 : exponent_field) - format::exponent_bias;
  parts.negative = (bits & format::sign_mask) != 0;
  parts.minimum_room = shortest_traits<T>::minimum_room;
  return parts;
}

// The value's integer digits; it is an integer below 2^64.
to_chars_result write_integer_value(char* first, char* last, std::uint64_t integer,
                                    bool negative) noexcept {
  // Asks only for the exact length, unlike the other shortest forms, which use a conservative
  // minimum.
  const std::int64_t length = detail::decimal_length(integer) + (negative ? 1 : 0);
  if (last - first < length) return detail::too_large(last);
  char* out = first;
  if (negative) *out++ = '-';
  return {detail::write_integer(out, integer), std::errc()};
}

// Shortest output. Special values, zero and hex leave early, so the digit generation below sees
// only a finite, positive magnitude.
template <class T>
to_chars_result shortest(char* first, char* last, T value, chars_format fmt) noexcept {
  if (first >= last) return detail::too_large(last);
  to_chars_result result;
  if (write_special(first, last, value, result)) return result;
  const bool negative = (detail::to_bits(value) & binary_format<T>::sign_mask) != 0;
  // Also true for -0, whose sign was already taken from the bits.
  if (value == 0) return detail::write_zero(first, last, negative, fmt);
  if (fmt == chars_format::hex) return detail::write_hex(first, last, hex_parts_of(value), -1);

  // The sign of random values is a coin toss: the magnitude comes from the bits, and the
  // range tests below combine their comparisons without branching on each.
  const T magnitude = detail::from_bits<T>(detail::to_bits(value) & ~binary_format<T>::sign_mask);
  using traits = shortest_traits<T>;
  // Any format other than hex, scientific and fixed is treated as general.
  if (fmt != chars_format::scientific && fmt != chars_format::fixed) {
    if ((magnitude >= traits::general_fixed_below) & (magnitude < traits::general_integer_below))
      return write_integer_value(first, last, static_cast<std::uint64_t>(magnitude), negative);
  }
  const detail::decimal_fp decimal = detail::shortest_decimal(magnitude);
  const int count = detail::decimal_length(decimal.significand);
  // Both bounds are strict: 0.0001 is written in fixed form, while 1e-5 itself goes to the
  // scientific form.
  const bool positional = fmt == chars_format::fixed ||
                          (fmt != chars_format::scientific &&
                           ((magnitude > T(1e-5)) & (magnitude < traits::general_fixed_below)));
  if (!positional)
    return detail::write_shortest_scientific(first, last, decimal.significand, count,
                                             decimal.exponent, negative);
  char digits[20];
  detail::write_digits_backward(digits + count, decimal.significand, count);
  // The conservative rule refuses short buffers even for short text: 0.5 as a double has three
  // characters but needs room for 17.
  const detail::room_policy room{true, traits::minimum_room};
  return detail::write_fixed(
      first, last, detail::shortest_text{digits, count, decimal.exponent, negative}, room);
}

using double_capacity = detail::exact_capacity<binary_format<double>::min_binary_exponent,
                                               std::numeric_limits<double>::max_exponent>;

// The precision forms from 128-bit arithmetic where it decides the digits; false otherwise.
bool fast_precision(char* first, char* last, std::uint64_t m, int e, bool negative,
                    chars_format fmt, std::int64_t precision, to_chars_result& result) noexcept {
  // Enough for any 64-bit integer, which has at most 20 decimal digits.
  char digits[20];
  std::uint64_t n = 0;
  if (fmt == chars_format::fixed) {
    // A refusal comes before anything is written to first, so the caller can start over with the
    // exact digits.
    if (precision > 340 || !detail::scaled_rounded(m, e, static_cast<int>(precision), n))
      return false;
    const int count = n == 0 ? 0 : detail::decimal_length(n);
    detail::write_digits_backward(digits + count, n, count);
    // n counts units of 10^-precision, and the last argument is the decimal exponent of the first
    // digit. For 2.5 with precision 2, n = 250 and the exponent is 3 - 1 - 2 = 0.
    const detail::rounded_digits d{digits, count, count - 1 - precision};
    result = detail::write_positional(first, last, d, negative, precision);
    return true;
  }
  // Scientific has one digit in front of the point besides the precision; general counts
  // significant digits and takes 0 as 1. The 64-bit type keeps precision + 1 from overflowing.
  const std::int64_t significant =
      fmt == chars_format::scientific ? precision + 1 : (precision == 0 ? 1 : precision);
  // This limit keeps n within 64 bits and makes the cast to int below lossless.
  if (significant > 18) return false;
  int x = 0;
  const int count = static_cast<int>(significant);
  if (!detail::fast_significant_digits(m, e, count, n, x)) return false;
  detail::write_digits_backward(digits + count, n, count);
  const detail::rounded_digits d{digits, count, x};
  result = fmt == chars_format::scientific
               ? detail::write_exponential(first, last, d, negative, precision)
               : detail::write_general(first, last, d, negative, significant);
  return true;
}

// Output with a given precision. The fast path is tried first, and exact big-integer arithmetic
// takes over when it cannot decide the digits.
template <class T>
to_chars_result with_precision(char* first, char* last, T value, chars_format fmt,
                               int precision) noexcept {
  if (first >= last) return detail::too_large(last);
  to_chars_result result;
  if (write_special(first, last, value, result)) return result;
  const bool negative = (detail::to_bits(value) & binary_format<T>::sign_mask) != 0;
  if (fmt == chars_format::hex) {
    if (value == 0) return detail::write_zero(first, last, negative, fmt);
    return detail::write_hex(first, last, hex_parts_of(value), precision < 0 ? 6 : precision);
  }
  using format = binary_format<double>;
  // Widening is exact, so the double constants serve both types. A float subnormal becomes a
  // normal double here and gets its implicit bit below.
  const auto bits = detail::to_bits(static_cast<double>(value));
  const auto exponent_field =
      static_cast<std::int64_t>((bits & format::exponent_mask) >> format::significand_bits);
  std::uint64_t significand = bits & format::fraction_mask;
  // Holds for zero and subnormals, which have no implicit bit.
  std::int64_t exponent = format::min_binary_exponent;
  if (exponent_field != 0) {
    significand |= std::uint64_t(1) << format::significand_bits;
    // Scales the significand as an integer: 1.0 has field 1023 and significand 2^52, so the
    // exponent is 1023 - 1023 - 52 = -52.
    exponent = exponent_field - format::exponent_bias - format::significand_bits;
  }
  if (fmt != chars_format::scientific && fmt != chars_format::fixed) fmt = chars_format::general;
  // Zero skips the fast path. A negative precision means 6 here, while the call below receives it
  // unchanged.
  if (significand != 0 && fast_precision(first, last, significand, static_cast<int>(exponent),
                                         negative, fmt, precision < 0 ? 6 : precision, result))
    return result;
  return detail::format_with_precision<double_capacity::limbs, double_capacity::max_digits>(
      first, last, significand, exponent, negative, fmt, precision);
}

}  // namespace

to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) noexcept {
  return shortest(first, last, value, fmt);
}

to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) noexcept {
  return shortest(first, last, value, fmt);
}

// Digits are those of the exact binary value, not of the shortest text: 0.1f in fixed form with
// precision 10 gives 0.1000000015.
to_chars_result to_chars(char* first, char* last, float value, chars_format fmt,
                         int precision) noexcept {
  return with_precision(first, last, value, fmt, precision);
}

to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                         int precision) noexcept {
  return with_precision(first, last, value, fmt, precision);
}

}  // namespace charconv
}  // namespace quarn
