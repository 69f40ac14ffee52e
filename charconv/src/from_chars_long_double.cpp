// from_chars and from_chars_erange for long double: the first 38 significant digits in a
// 128-bit integer, an exact fast path, and the system library's strtold for everything else.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <quarn/charconv/from_chars.hpp>

#include "decimal_grammar.hpp"
#include "digit_writer.hpp"
#include "hex_grammar.hpp"
#include "keep_on_error.hpp"
#include "long_double_format.hpp"
#include "shortest_format.hpp"

namespace quarn {
namespace charconv {
namespace {

using detail::long_double_format;
using detail::match_kind;
using detail::uint128;
using limits = std::numeric_limits<long double>;

from_chars_result store(long double& value, long double magnitude, bool negative, const char* end,
                        std::errc ec = std::errc()) noexcept {
  value = negative ? -magnitude : magnitude;
  return {end, ec};
}

from_chars_result store_special(long double& value, match_kind kind, bool negative,
                                const char* end) noexcept {
  if (kind == match_kind::infinity) return store(value, limits::infinity(), negative, end);
  const long double nan =
      kind == match_kind::signaling_nan ? limits::signaling_NaN() : limits::quiet_NaN();
  value = std::copysign(nan, negative ? -1.0L : 1.0L);
  return {end, std::errc()};
}

from_chars_result parse_hex(const char* first, const char* last, long double& value) noexcept {
  const detail::hex_match match = detail::match_hex(first, last);
  const detail::hex_number& n = match.number;
  if (match.kind == match_kind::nothing) return {first, std::errc::invalid_argument};
  if (match.kind != match_kind::number) return store_special(value, match.kind, n.negative, n.end);
  const detail::rounded_binary r = detail::round_binary(
      n.significand, n.exponent, n.sticky, long_double_format::digits,
      long_double_format::min_binary_exponent, long_double_format::max_exponent);
  if (r.overflow)
    return store(value, limits::infinity(), n.negative, n.end, std::errc::result_out_of_range);
  if (r.significand == 0) {
    return store(value, 0.0L, n.negative, n.end,
                 n.significand == 0 ? std::errc() : std::errc::result_out_of_range);
  }
  // The significand fits the format and the exponent is in range: both steps are exact.
  return store(value,
               std::ldexp(static_cast<long double>(r.significand), static_cast<int>(r.exponent)),
               n.negative, n.end);
}

struct powers_of_ten {
  long double values[long_double_format::max_exact_power + 1];
  constexpr powers_of_ten() noexcept : values() {
    long double power = 1;
    for (long double& v : values) {
      v = power;
      power *= 10;
    }
  }
};

constexpr powers_of_ten exact_powers{};

bool rounds_to_nearest() noexcept {
  static volatile long double tiny = limits::min();
  const long double t = tiny;
  return 1.0L + t == 1.0L && 1.0L - t == 1.0L;
}

// Halfway points of the format have fewer significant digits than it has fraction bits, so
// digits beyond that many only tell through the sticky digit whether the value lies above.
constexpr std::int64_t fallback_digits =
    long_double_format::digits - long_double_format::min_binary_exponent + 2;
constexpr std::size_t stack_buffer_size = 1024;

// The digits and exponent written out again as "[-]digitsE[-]exponent" without a decimal point,
// so that strtold reads exactly the matched number whatever the C locale's decimal point is.
from_chars_result parse_with_strtold(const char* first, const detail::decimal_number& n,
                                     long double& value) noexcept {
  // At most the matched text's length in digits, and fallback_digits plus the sticky digit.
  const auto text_length = static_cast<std::size_t>(n.end - first);
  const std::size_t size = std::min(text_length, static_cast<std::size_t>(fallback_digits) + 1) + 32;
  char stack_buffer[stack_buffer_size];
  char* buffer = stack_buffer;
  if (size > stack_buffer_size) {
    buffer = static_cast<char*>(std::malloc(size));
    if (buffer == nullptr) return {first, std::errc::not_enough_memory};
  }
  char* out = buffer;
  if (n.negative) *out++ = '-';
  detail::significant_digits reader(n, fallback_digits);
  std::uint64_t chunk;
  for (int count; (count = reader.next(chunk)) != 0;) {
    detail::write_digits_backward(out + count, chunk, count);
    out += count;
  }
  out = detail::write_exponent(out, reader.exponent(), 'e', 1);
  *out = '\0';

  const long double result = std::strtold(buffer, nullptr);
  if (buffer != stack_buffer) std::free(buffer);
  if (std::isinf(result))
    return store(value, limits::infinity(), n.negative, n.end, std::errc::result_out_of_range);
  if (result == 0) return store(value, 0.0L, n.negative, n.end, std::errc::result_out_of_range);
  value = result;
  return {n.end, std::errc()};
}

from_chars_result parse(const char* first, const char* last, long double& value,
                        chars_format fmt) noexcept {
  if (fmt == chars_format::hex) return parse_hex(first, last, value);
  const detail::decimal_match match = detail::match_decimal(first, last, fmt);
  const detail::decimal_number& n = match.number;
  if (match.kind == match_kind::nothing) return {first, std::errc::invalid_argument};
  if (match.kind != match_kind::number) return store_special(value, match.kind, n.negative, n.end);

  // value = integer × 10^exponent, plus a non-zero tail when truncated.
  uint128 integer = 0;
  int digit_count = 0;
  bool truncated = false;
  // 38 is a multiple of the reader's 19-digit chunks, so a sticky digit comes on its own.
  detail::significant_digits reader(n, long_double_format::kept_digits);
  std::uint64_t chunk;
  for (int count; (count = reader.next(chunk)) != 0;) {
    if (digit_count == long_double_format::kept_digits) {
      truncated = true;
      break;
    }
    uint128 scale = 1;
    for (int i = 0; i < count; ++i) scale *= 10;
    integer = integer * scale + chunk;
    digit_count += count;
  }
  const std::int64_t exponent = reader.exponent() + (truncated ? 1 : 0);
  if (integer == 0) return store(value, 0.0L, n.negative, n.end);

  if (!truncated && integer <= (uint128(1) << long_double_format::digits) &&
      exponent >= -long_double_format::max_exact_power &&
      exponent <= long_double_format::max_exact_power) {
    const long double w = static_cast<long double>(integer);
    if (rounds_to_nearest()) {
      const long double magnitude =
          exponent < 0 ? w / exact_powers.values[-exponent] : w * exact_powers.values[exponent];
      return store(value, magnitude, n.negative, n.end);
    }
  }
  // value ≥ 10^(exponent + digit_count − 1) and < 10^(exponent + digit_count).
  if (exponent + digit_count - 1 > limits::max_exponent10)
    return store(value, limits::infinity(), n.negative, n.end, std::errc::result_out_of_range);
  if (exponent + digit_count < limits::min_exponent10 - long_double_format::digits - 1)
    return store(value, 0.0L, n.negative, n.end, std::errc::result_out_of_range);
  return parse_with_strtold(first, n, value);
}

}  // namespace

from_chars_result from_chars_erange(const char* first, const char* last, long double& value,
                                    chars_format fmt) noexcept {
  return parse(first, last, value, fmt);
}

from_chars_result from_chars(const char* first, const char* last, long double& value,
                             chars_format fmt) noexcept {
  return detail::keep_value_on_error(
      value, [&](long double& result) { return parse(first, last, result, fmt); });
}

}  // namespace charconv
}  // namespace quarn
