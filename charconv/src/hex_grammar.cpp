/*
 * Reads hexadecimal floating-point text into an integer times a power of two, and rounds such a
 * product to a binary format. match_hex first finds where the number ends, then walks its digits
 * again to fill a significand of at most 128 bits, setting sticky when a nonzero digit had to be
 * left out. round_binary needs that flag to tell an exact tie from a value just above it.
 */
#include "hex_grammar.hpp"

namespace quarn {
namespace charconv {
namespace detail {
namespace {

int hex_digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  const char l = static_cast<char>(c | 0x20);
  if (l >= 'a' && l <= 'f') return l - 'a' + 10;
  return -1;
}

constexpr bool is_digit(char c) noexcept { return static_cast<unsigned char>(c - '0') < 10; }

constexpr std::int64_t exponent_saturation = 0x10000000;
constexpr int kept_hex_digits = 32;  // 128 bits

}  // namespace

hex_match match_hex(const char* first, const char* last) noexcept {
  hex_match match;
  hex_number& n = match.number;
  const char* p = first;
  n.negative = p != last && *p == '-';
  if (n.negative) ++p;
  const char* integer_first = p;
  while (p != last && hex_digit_value(*p) >= 0) ++p;
  const char* integer_last = p;
  const char* fraction_first = p;
  if (p != last && *p == '.') {
    fraction_first = ++p;
    while (p != last && hex_digit_value(*p) >= 0) ++p;
  }
  const char* fraction_last = p < fraction_first ? fraction_first : p;
  if (integer_last == integer_first && fraction_last == fraction_first) {
    const char* end = nullptr;
    match.kind = match_special(integer_first, last, end);
    n.end = end;
    return match;
  }
  if (p != last && (*p | 0x20) == 'p') {
    // The exponent is tried on q and p moves only once a digit is seen, so "1p+" ends right after
    // the 1.
    const char* q = p + 1;
    const bool negative_exponent = q != last && *q == '-';
    if (q != last && (*q == '-' || *q == '+')) ++q;
    if (q != last && is_digit(*q)) {
      std::int64_t exponent = 0;
      for (; q != last && is_digit(*q); ++q) {
        // Digits past the saturation point are still consumed, so the end is right, while the
        // exponent stays below 10 × 0x10000000 and cannot overflow.
        if (exponent < exponent_saturation) exponent = exponent * 10 + (*q - '0');
      }
      n.exponent = negative_exponent ? -exponent : exponent;
      p = q;
    }
  }
  n.end = p;
  match.kind = match_kind::number;

  // Keep the first 32 significant digits; the rest only tell whether the value is above them.
  int kept = 0;
  std::int64_t last_weight = 0;
  for (const char* d = integer_first; d != fraction_last; ++d) {
    if (d == integer_last) {
      d = fraction_first;
      if (d == fraction_last) break;
    }
    const int digit = hex_digit_value(*d);
    if (kept == kept_hex_digits) {
      if (digit != 0) {
        n.sticky = true;
        break;
      }
      continue;
    }
    if (kept == 0 && digit == 0) continue;
    n.significand = (n.significand << 4) | static_cast<unsigned>(digit);
    ++kept;
    // Weight of the digit's lowest bit. In 1.8p3 the 8 gets -4, so the result is 0x18 × 2^(3 - 4)
    // = 12.
    last_weight = d < integer_last ? 4 * (integer_last - d - 1) : -4 * (d - fraction_first + 1);
  }
  n.exponent += last_weight;
  return match;
}

rounded_binary round_binary(uint128 significand, std::int64_t exponent, bool sticky, int digits,
                            int min_exponent, int max_exponent) noexcept {
  if (significand == 0) return {0, 0, false};
  const int width = bit_width(significand);
  const std::int64_t top = exponent + width - 1;
  if (top >= max_exponent) return {0, 0, true};
  std::int64_t lsb = top - (digits - 1);
  // In the subnormal range the last bit cannot go lower, so fewer significand bits remain.
  if (lsb < min_exponent) lsb = min_exponent;
  const std::int64_t drop = lsb - exponent;
  if (drop <= 0) return {significand << -drop, lsb, false};  // exact: no sticky digits here
  // The significand is under 2^128, hence less than half of the last bit.
  if (drop > 128) return {0, 0, false};
  const bool round_bit = ((significand >> (drop - 1)) & 1) != 0;
  const uint128 below = drop == 1 ? 0 : (significand & ((uint128(1) << (drop - 1)) - 1));
  uint128 result = drop == 128 ? 0 : significand >> drop;
  // Ties go to even: 11 with 3 digits drops one bit, leaves 5 and rounds up to 6 × 2 = 12.
  if (round_bit && (below != 0 || sticky || (result & 1) != 0)) ++result;
  // Rounding carried into a new bit: 15 with 3 digits turns 7 into 8, stored as 4 with lsb one
  // higher.
  if (result == (uint128(1) << digits)) {
    result >>= 1;
    ++lsb;
  }
  if (lsb + bit_width(result) - 1 >= max_exponent) return {0, 0, true};
  return {result, lsb, false};
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn
