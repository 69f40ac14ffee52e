/*
 * Prints a binary value, already split into its parts, as hexadecimal text. A negative precision
 * trims trailing zero digits; otherwise the fraction is rounded or padded with zeros to that
 * precision. The room needed is worked out and checked before the first character is written, so
 * the length sums and the writing steps must change together.
 */
#include "hex_format.hpp"

#include "digit_writer.hpp"
#include "shortest_format.hpp"

namespace quarn {
namespace charconv {
namespace detail {
namespace {

constexpr char hex_alphabet[] = "0123456789abcdef";

}  // namespace

to_chars_result write_hex(char* first, char* last, hex_parts parts, int precision) noexcept {
  const std::int64_t sign = parts.negative ? 1 : 0;
  int digits = parts.fraction_digits;
  std::uint64_t fraction = parts.fraction;
  int leading = parts.leading;
  std::int64_t needed;
  const int exponent_digits = decimal_length(
      static_cast<std::uint64_t>(parts.exponent < 0 ? -parts.exponent : parts.exponent));
  if (precision < 0) {
    while (digits > 0 && (fraction & 0xF) == 0) {
      fraction >>= 4;
      --digits;
    }
    needed = sign + 1 + (digits > 0 ? 1 + digits : 0) + 2 + exponent_digits;
    const std::int64_t wanted = sign + digits + 3 + exponent_digits;
    if (wanted > needed) needed = wanted;
    // A buffer that could hold the trimmed text may still be refused because of this minimum.
    if (parts.minimum_room > needed) needed = parts.minimum_room;
  } else {
    if (precision < digits) {
      // Round to nearest at the last kept digit, ties to even; 1.f may carry into 2.
      const int drop = 4 * (digits - precision);
      // The leading digit joins the fraction so that a carry can reach it. For 1.5 at precision 0
      // with 13 digits, drop is 52, kept is 1 and rest equals half; kept is odd, so it becomes 2
      // and leading ends up as 2.
      const std::uint64_t whole = (static_cast<std::uint64_t>(leading) << (4 * digits)) | fraction;
      std::uint64_t kept = whole >> drop;
      const std::uint64_t rest = whole & ((std::uint64_t(1) << drop) - 1);
      const std::uint64_t half = std::uint64_t(1) << (drop - 1);
      if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
      digits = precision;
      leading = static_cast<int>(kept >> (4 * digits));
      fraction = kept & ((std::uint64_t(1) << (4 * digits)) - 1);
    }
    // Summed in 64 bits, since a precision near the int limit would overflow an int.
    needed = sign + 1 + (precision > 0 ? 1 + static_cast<std::int64_t>(precision) : 0) + 2 +
             exponent_digits;
  }
  if (last - first < needed) return too_large(last);

  char* out = first;
  if (parts.negative) *out++ = '-';
  *out++ = hex_alphabet[leading];
  const std::int64_t written_fraction = precision < 0 ? digits : precision;
  if (written_fraction > 0) {
    *out++ = '.';
    for (int i = digits; i-- > 0;) *out++ = hex_alphabet[(fraction >> (4 * i)) & 0xF];
    for (std::int64_t i = digits; i < written_fraction; ++i) *out++ = '0';
  }
  return {write_exponent(out, parts.exponent, 'p', 1), std::errc()};
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn
