// The decimal number grammar shared by the parsing paths and the inline front end of
// <quarn/charconv/from_chars.hpp>: sign, digits, point and exponent, with the first 19
// significant digits accumulated on the way.
#ifndef QUARN_CHARCONV_DETAIL_DECIMAL_NUMBER_HPP
#define QUARN_CHARCONV_DETAIL_DECIMAL_NUMBER_HPP

#include <cstdint>
#include <quarn/charconv/chars_format.hpp>
#include <quarn/charconv/detail/eight_digits.hpp>

namespace quarn {
namespace charconv {
namespace detail {

// A matched number: value = digits × 10^exponent, where digits are the characters of
// [integer_first, integer_last) followed by those of [fraction_first, fraction_last).
// significand holds the first significant digits (all of them unless truncated, at most 19);
// the value is then significand × 10^exponent, slightly more when truncated.
struct decimal_number {
  std::uint64_t significand = 0;
  std::int64_t exponent = 0;
  std::int64_t explicit_exponent = 0;
  const char* integer_first = nullptr;
  const char* integer_last = nullptr;
  const char* fraction_first = nullptr;
  const char* fraction_last = nullptr;
  const char* end = nullptr;  // one past the match
  bool negative = false;
  bool truncated = false;
};

namespace grammar {

constexpr bool is_digit(char c) noexcept { return static_cast<unsigned char>(c - '0') < 10; }

// Exponent digits beyond this only get consumed: any larger exponent already over- or
// underflows, and the saturated value stays far from overflowing 64 bits with the digit counts.
constexpr std::int64_t exponent_saturation = 0x10000000;

constexpr std::uint64_t nineteen_digit_floor = 1000000000000000000ULL;  // 10^18

inline const char* accumulate_digits(const char* p, const char* last,
                                     std::uint64_t& value) noexcept {
  // A local accumulator: stores through the reference could alias the characters.
  std::uint64_t w = value;
  while (last - p >= 8) {
    const std::uint64_t bytes = load_eight(p);
    if (!are_eight_digits(bytes)) break;
    w = w * 100000000 + eight_digits_value(bytes);
    p += 8;
  }
  for (; p != last && is_digit(*p); ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
  value = w;
  return p;
}

// More than 19 significant digits: keep the leading ones while below 10^18 (so 19 at most)
// and move the exponent by the digits left out.
inline void truncate_significand(decimal_number& n) noexcept {
  std::uint64_t value = 0;
  const char* p = n.integer_first;
  for (; p != n.integer_last && value < nineteen_digit_floor; ++p)
    value = value * 10 + static_cast<unsigned>(*p - '0');
  if (value >= nineteen_digit_floor) {
    n.exponent = (n.integer_last - p) + n.explicit_exponent;
  } else {
    p = n.fraction_first;
    for (; p != n.fraction_last && value < nineteen_digit_floor; ++p)
      value = value * 10 + static_cast<unsigned>(*p - '0');
    n.exponent = (n.fraction_first - p) + n.explicit_exponent;
  }
  n.significand = value;
  n.truncated = true;
}

}  // namespace grammar

// What the decimal grammar found: a number, a number of more than 19 digits that is left
// alone (when not truncating), no digit at all (special values may follow the sign), or a
// number whose required exponent is missing.
enum class number_match { number, long_number, no_digits, no_exponent };

// Matches sign, digits, point and exponent at the start of [first, last) for the decimal
// formats (bits 1 and 2 of fmt) into n; n.end is set for a number. With truncate false, more
// than 19 digits (leading zeros included) give long_number without further work: the inline
// front end hands those on and needs nothing for them. Inline: it is the hot part of every
// parse.
__attribute__((always_inline)) inline number_match match_number(const char* first, const char* last,
                                                                chars_format fmt, decimal_number& n,
                                                                bool truncate = true) noexcept {
  const char* p = first;
  n.negative = p != last && *p == '-';
  if (n.negative) ++p;

  std::uint64_t significand = 0;
  n.integer_first = p;
  // Leading zeros add nothing, and "0." is the most common integer part of all.
  while (p != last && *p == '0') ++p;
  if (p != last && grammar::is_digit(*p)) p = grammar::accumulate_digits(p, last, significand);
  n.integer_last = p;
  n.fraction_first = n.fraction_last = p;
  if (p != last && *p == '.') {
    n.fraction_first = p + 1;
    p = grammar::accumulate_digits(p + 1, last, significand);
    n.fraction_last = p;
  }
  const std::int64_t integer_digits = n.integer_last - n.integer_first;
  const std::int64_t fraction_digits = n.fraction_last - n.fraction_first;
  if (integer_digits + fraction_digits == 0) return number_match::no_digits;

  const bool scientific = (fmt & chars_format::scientific) == chars_format::scientific;
  const bool fixed = (fmt & chars_format::fixed) == chars_format::fixed;
  bool has_exponent = false;
  if (scientific && p != last && (*p | 0x20) == 'e') {
    const char* q = p + 1;
    const bool negative_exponent = q != last && *q == '-';
    if (q != last && (*q == '-' || *q == '+')) ++q;
    if (q != last && grammar::is_digit(*q)) {
      std::int64_t exponent = 0;
      for (; q != last && grammar::is_digit(*q); ++q) {
        if (exponent < grammar::exponent_saturation) exponent = exponent * 10 + (*q - '0');
      }
      n.explicit_exponent = negative_exponent ? -exponent : exponent;
      has_exponent = true;
      p = q;
    }
  }
  if (scientific && !fixed && !has_exponent) return number_match::no_exponent;

  n.end = p;
  n.exponent = n.explicit_exponent - fraction_digits;
  n.significand = significand;

  if (integer_digits + fraction_digits > 19) {
    if (!truncate) return number_match::long_number;
    // Leading zeros, before or after the point, are not significant.
    std::int64_t significant = integer_digits + fraction_digits;
    const char* z = n.integer_first;
    for (; z != n.integer_last && *z == '0'; ++z) --significant;
    if (z == n.integer_last) {
      for (z = n.fraction_first; z != n.fraction_last && *z == '0'; ++z) --significant;
    }
    if (significant > 19) grammar::truncate_significand(n);
  }
  return number_match::number;
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
