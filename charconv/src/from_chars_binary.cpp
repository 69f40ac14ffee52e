// from_chars and from_chars_erange for float and double.
#include <limits>
#include <quarn/charconv/detail/binary_format.hpp>
#include <quarn/charconv/from_chars.hpp>

#include "decimal_to_binary.hpp"
#include "hex_grammar.hpp"
#include "keep_on_error.hpp"

namespace quarn {
namespace charconv {
namespace {

using detail::binary_format;
using detail::match_kind;

// Writes value whatever ec says, so a range error still delivers its infinity or zero. The sign
// goes in as a bit, so zeros and NaNs carry it like other values; magnitude must arrive with its
// sign bit clear.
template <class T>
from_chars_result store(T& value, typename binary_format<T>::bits_type magnitude, bool negative,
                        const char* end, std::errc ec = std::errc()) noexcept {
  value = detail::from_bits<T>(negative ? (magnitude | binary_format<T>::sign_mask) : magnitude);
  return {end, ec};
}

// Infinity and NaN; signaling NaNs only come from hexadecimal text.
template <class T>
from_chars_result store_special(T& value, match_kind kind, bool negative, const char* end,
                                bool allow_signaling) noexcept {
  using format = binary_format<T>;
  if (kind == match_kind::infinity) return store(value, format::infinity_bits, negative, end);
  const bool signaling = allow_signaling && kind == match_kind::signaling_nan;
  return store(value, signaling ? format::signaling_nan_bits : format::quiet_nan_bits, negative,
               end);
}

template <class T>
from_chars_result parse_hex(const char* first, const char* last, T& value) noexcept {
  using format = binary_format<T>;
  using bits_type = typename format::bits_type;
  const detail::hex_match match = detail::match_hex(first, last);
  const detail::hex_number& n = match.number;
  if (match.kind == match_kind::nothing) return {first, std::errc::invalid_argument};
  if (match.kind != match_kind::number)
    return store_special(value, match.kind, n.negative, n.end, true);
  const detail::rounded_binary r =
      detail::round_binary(n.significand, n.exponent, n.sticky, format::digits,
                           format::min_binary_exponent, std::numeric_limits<T>::max_exponent);
  if (r.overflow)
    return store(value, format::infinity_bits, n.negative, n.end, std::errc::result_out_of_range);
  // A zero after rounding has two causes: the text itself was zero, which succeeds, or a non-zero
  // number was too small for the format, which is a range error. Both keep the sign.
  if (r.significand == 0) {
    return store<T>(value, 0, n.negative, n.end,
                    n.significand == 0 ? std::errc() : std::errc::result_out_of_range);
  }
  const auto significand = static_cast<bits_type>(r.significand);
  // Without a leading bit above the fraction field the value is subnormal: its exponent field is
  // zero, so the significand already is the encoding.
  if (significand <= format::fraction_mask) return store(value, significand, n.negative, n.end);
  // The significand is an integer, so its leading bit weighs 2^(exponent + significand_bits). The
  // double 1.0 is 2^52 with exponent -52, which gives -52 + 52 + 1023 = 1023. The mask below then
  // drops the leading bit, which the format implies.
  const auto biased =
      static_cast<bits_type>(r.exponent + format::significand_bits + format::exponent_bias);
  return store(value, (biased << format::significand_bits) | (significand & format::fraction_mask),
               n.negative, n.end);
}

// Returns first and leaves value alone when nothing matches; the other outcomes write value, range
// errors included.
template <class T>
from_chars_result parse(const char* first, const char* last, T& value, chars_format fmt) noexcept {
  using format = binary_format<T>;
  if (fmt == chars_format::hex) return parse_hex(first, last, value);
  const detail::decimal_match match = detail::match_decimal(first, last, fmt);
  const detail::decimal_number& n = match.number;
  if (match.kind == match_kind::nothing) return {first, std::errc::invalid_argument};
  if (match.kind != match_kind::number)
    return store_special(value, match.kind, n.negative, n.end, false);
  const auto magnitude = detail::decimal_to_binary<T>(n);
  // Infinity spelled out in the text has already returned above, so these bits mean that a finite
  // number overflowed.
  if (magnitude == format::infinity_bits)
    return store(value, magnitude, n.negative, n.end, std::errc::result_out_of_range);
  // Zero bits from non-zero digits mean underflow, while a written zero such as 0e5 goes on to
  // succeed.
  if (magnitude == 0 && n.significand != 0)
    return store(value, magnitude, n.negative, n.end, std::errc::result_out_of_range);
  return store(value, magnitude, n.negative, n.end);
}

}  // namespace

from_chars_result from_chars_erange(const char* first, const char* last, float& value,
                                    chars_format fmt) noexcept {
  return parse(first, last, value, fmt);
}

from_chars_result from_chars_erange(const char* first, const char* last, double& value,
                                    chars_format fmt) noexcept {
  return parse(first, last, value, fmt);
}

// parse stores infinity or zero even when it reports a range error, so the lambda writes to the
// result it is handed and leaves the caller's value to keep_value_on_error.
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format fmt) noexcept {
  return detail::keep_value_on_error(
      value, [&](float& result) { return parse(first, last, result, fmt); });
}

from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format fmt) noexcept {
  return detail::keep_value_on_error(
      value, [&](double& result) { return parse(first, last, result, fmt); });
}

}  // namespace charconv
}  // namespace quarn
