// to_chars for long double in whatever format the platform gives it: exact big-integer digits
// for the shortest and the precision forms, the system library's printf for hexadecimal.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <quarn/charconv/to_chars.hpp>

#include "exact_digits.hpp"
#include "exact_shortest.hpp"
#include "long_double_format.hpp"
#include "shortest_format.hpp"
#include "special_spelling.hpp"

namespace quarn {
namespace charconv {
namespace {

using detail::long_double_format;
using detail::uint128;
using limits = std::numeric_limits<long double>;
using capacity = detail::exact_capacity<long_double_format::min_binary_exponent,
                                        long_double_format::max_exponent>;

// A finite value is only attempted with this much room.
constexpr std::ptrdiff_t minimum_room = 33;

// Reads the quiet bit from the object's bytes, since the width and layout of long double vary.
// With the 80-bit format, digits is 64 and quiet_bit 62, which is bit 6 of byte 7. Only this bit
// decides the spelling; other payload bits are ignored, unlike for float and double.
bool quiet_bit_set(long double value) noexcept {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // quiet_bit counts from the least significant byte, which comes last here.
  const int byte = static_cast<int>(sizeof bytes) - 1 - long_double_format::quiet_bit / 8;
#else
  const int byte = long_double_format::quiet_bit / 8;
#endif
  return ((bytes[byte] >> (long_double_format::quiet_bit % 8)) & 1) != 0;
}

bool write_special(char* first, char* last, long double value, to_chars_result& result) noexcept {
  if (std::isinf(value)) {
    // signbit reads the sign of a NaN too, which a comparison with zero could not.
    result = detail::write_text(first, last, detail::infinity_spelling(std::signbit(value)));
    return true;
  }
  if (std::isnan(value)) {
    result = detail::write_text(first, last,
                                detail::nan_spelling(std::signbit(value), quiet_bit_set(value)));
    return true;
  }
  return false;
}

// |value| = significand × 2^exponent with an integer significand below 2^digits.
void decompose(long double magnitude, uint128& significand, std::int64_t& exponent) noexcept {
  int binary_exponent = 0;
  // frexp yields a fraction in [0.5, 1), so scaling by 2^digits gives an integer that uses all the
  // significand bits. With 64 digits, 1.0 becomes 0.5 × 2^1, then 2^63 × 2^-63.
  const long double fraction = std::frexp(magnitude, &binary_exponent);
  std::int64_t e = binary_exponent - long_double_format::digits;
  // Subnormals have fewer bits. Stopping at the smallest exponent scales them by less and still
  // gives an integer: the smallest one becomes 1.
  if (e < long_double_format::min_binary_exponent) e = long_double_format::min_binary_exponent;
  significand = static_cast<uint128>(std::ldexp(fraction, static_cast<int>(binary_exponent - e)));
  exponent = e;
}

// printf's "%.*La" without "0x" (precision < 0: "%La"); text that does not fit is
// value_too_large. Beyond the format's own fraction digits printf only adds zeros, so a large
// precision is printed short and padded here.
to_chars_result write_hex(char* first, char* last, long double value, int precision) noexcept {
  // At most 120 significand bits fit in 30 hex digits, so 40 printed digits are exact and whatever
  // follows is zeros. It also bounds the text, so that it fits the buffer whatever precision is
  // asked for.
  constexpr int printed_limit = 40;
  char buffer[128];
  const int printed = precision > printed_limit ? printed_limit : precision;
  const int length = precision < 0 ? std::snprintf(buffer, sizeof buffer, "%La", value)
                                   : std::snprintf(buffer, sizeof buffer, "%.*La", printed, value);
  // snprintf returns the length it wanted to write, so a value of at least the buffer size means
  // truncated text.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer)
    return detail::too_large(last);
  const char* text = buffer;
  const bool negative = buffer[0] == '-';
  const char* digits = std::strchr(buffer, 'x');
  // Skips the "0x", which follows the sign; the sign is written separately below.
  digits = digits == nullptr ? text + (negative ? 1 : 0) : digits + 1;
  // The exponent is split off because the padding zeros belong in front of it.
  const char* p = std::strchr(digits, 'p');
  if (p == nullptr) return detail::too_large(last);
  // With precision 50, printf gives 40 digits and 10 zeros are added here.
  const std::int64_t zeros = precision > printed ? std::int64_t(precision) - printed : 0;
  const std::int64_t total =
      (negative ? 1 : 0) + (p - digits) + zeros + static_cast<std::int64_t>(std::strlen(p));
  // Checked before the first write, so a failure leaves the caller's buffer untouched.
  if (last - first < total) return detail::too_large(last);
  char* out = first;
  if (negative) *out++ = '-';
  std::memcpy(out, digits, static_cast<std::size_t>(p - digits));
  out += p - digits;
  std::memset(out, '0', static_cast<std::size_t>(zeros));
  out += zeros;
  std::memcpy(out, p, std::strlen(p));
  return {out + std::strlen(p), std::errc()};
}

}  // namespace

to_chars_result to_chars(char* first, char* last, long double value, chars_format fmt) noexcept {
  if (first >= last) return detail::too_large(last);
  to_chars_result result;
  if (write_special(first, last, value, result)) return result;
  // Comes after the special values, so infinity and NaN need only their own length, while even a
  // plain zero needs 33 characters.
  if (last - first < minimum_room) return detail::too_large(last);
  const bool negative = std::signbit(value);
  if (value == 0) return detail::write_zero(first, last, negative, fmt);
  if (fmt == chars_format::hex) return write_hex(first, last, value, -1);

  const long double magnitude = std::fabs(value);
  uint128 significand;
  std::int64_t exponent;
  // Needs a finite, nonzero magnitude, which the early returns above ensure.
  decompose(magnitude, significand, exponent);
  char digits[64];
  std::int64_t decimal_exponent = 0;
  const int count = detail::exact_shortest<capacity::limbs>(
      significand, exponent, long_double_format::digits, long_double_format::min_binary_exponent,
      digits, decimal_exponent);
  const detail::shortest_text text{digits, count, decimal_exponent, negative};
  // No conservative margin: past the minimum_room check, the writers ask for the exact length
  // only. The fixed form of a large value can still be far longer than that minimum.
  const detail::room_policy room{false, 0};
  if (fmt == chars_format::scientific) return detail::write_scientific(first, last, text, room);
  if (fmt == chars_format::fixed) return detail::write_fixed(first, last, text, room);
  // general: positional from 1e-5 up to the magnitude where the format's decimal precision
  // ends (10^(digits10 + 1), as 1e7 for float and 1e16 for double), exponential beyond.
  const std::int64_t magnitude_exponent = decimal_exponent + count - 1;  // floor(log10(|value|))
  // With the 80-bit format digits10 is 18, so 123 × 10^16, of exponent 16 + 3 - 1 = 18, is
  // positional and 1e19 is exponential.
  const bool positional =
      magnitude > 1e-5L && magnitude_exponent < std::numeric_limits<long double>::digits10 + 1;
  return positional ? detail::write_fixed(first, last, text, room)
                    : detail::write_scientific(first, last, text, room);
}

// The precision form has no fast path: each finite decimal request goes through the exact digits.
to_chars_result to_chars(char* first, char* last, long double value, chars_format fmt,
                         int precision) noexcept {
  if (first >= last) return detail::too_large(last);
  to_chars_result result;
  if (write_special(first, last, value, result)) return result;
  if (last - first < minimum_room) return detail::too_large(last);
  const bool negative = std::signbit(value);
  if (fmt == chars_format::hex) {
    if (value == 0) return detail::write_zero(first, last, negative, fmt);
    // A negative precision means 6 here, whereas -1 in the overload above asks printf for as many
    // digits as the value needs.
    return write_hex(first, last, value, precision < 0 ? 6 : precision);
  }
  uint128 significand = 0;
  std::int64_t exponent = 0;
  // Zero stays 0 × 2^0, and its sign travels separately in negative.
  if (value != 0) decompose(std::fabs(value), significand, exponent);
  if (fmt != chars_format::scientific && fmt != chars_format::fixed) fmt = chars_format::general;
  // The limb and digit counts derive from the platform's own exponent range, so the working
  // storage follows the format.
  return detail::format_with_precision<capacity::limbs, capacity::max_digits>(
      first, last, significand, exponent, negative, fmt, precision);
}

}  // namespace charconv
}  // namespace quarn
