// The locale-independent text grammar shared by every from_chars path: sign, digits, point,
// exponent, and the special values inf, infinity and nan(...).
#ifndef QUARN_CHARCONV_SRC_DECIMAL_GRAMMAR_HPP
#define QUARN_CHARCONV_SRC_DECIMAL_GRAMMAR_HPP

#include <cstdint>
#include <quarn/charconv/chars_format.hpp>

#include "eight_digits.hpp"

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

enum class match_kind { number, infinity, quiet_nan, signaling_nan, nothing };

struct decimal_match {
  match_kind kind = match_kind::nothing;
  decimal_number number;
};

// "inf", "infinity", "nan", "nan(chars)" after the sign; kind nothing when none matches.
// signaling_nan is reported for a complete "(s...)" / "(S...)" payload.
match_kind match_special(const char* first, const char* last, const char*& end) noexcept;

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

// Matches the longest prefix of [first, last) for the decimal formats (bits 1 and 2 of fmt)
// or, when nothing numeric matches, a special value. end is set for every kind but nothing.
// Inline: it is the hot part of every parse.
__attribute__((always_inline)) inline decimal_match match_decimal(const char* first,
                                                                  const char* last,
                                                                  chars_format fmt) noexcept {
  decimal_match match;
  decimal_number& n = match.number;
  const char* p = first;
  n.negative = p != last && *p == '-';
  if (n.negative) ++p;

  std::uint64_t significand = 0;
  n.integer_first = p;
  p = grammar::accumulate_digits(p, last, significand);
  n.integer_last = p;
  n.fraction_first = n.fraction_last = p;
  if (p != last && *p == '.') {
    n.fraction_first = p + 1;
    p = grammar::accumulate_digits(p + 1, last, significand);
    n.fraction_last = p;
  }
  const std::int64_t integer_digits = n.integer_last - n.integer_first;
  const std::int64_t fraction_digits = n.fraction_last - n.fraction_first;
  if (integer_digits + fraction_digits == 0) {
    const char* end = nullptr;
    match.kind = match_special(n.integer_first, last, end);
    n.end = end;
    return match;
  }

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
  if (scientific && !fixed && !has_exponent) return match;

  n.end = p;
  n.exponent = n.explicit_exponent - fraction_digits;
  n.significand = significand;
  match.kind = match_kind::number;

  if (integer_digits + fraction_digits > 19) {
    // Leading zeros, before or after the point, are not significant.
    std::int64_t significant = integer_digits + fraction_digits;
    const char* z = n.integer_first;
    for (; z != n.integer_last && *z == '0'; ++z) --significant;
    if (z == n.integer_last) {
      for (z = n.fraction_first; z != n.fraction_last && *z == '0'; ++z) --significant;
    }
    if (significant > 19) grammar::truncate_significand(n);
  }
  return match;
}

// Upper bound on the significant digits that can decide a rounding: a binary64 halfway point
// has at most 768 of them; digits beyond this only matter through whether any is non-zero.
constexpr int max_significant_digits = 800;

// The significant digits of a matched number in chunks of up to 19, for the exact paths.
// Leading zeros are skipped; after `limit` digits a non-zero tail is reported once as a
// single trailing digit 1 (the sticky digit): with the default limit, comparisons with any
// binary64 halfway point stay exact.
class significant_digits {
 public:
  explicit significant_digits(const decimal_number& number,
                              std::int64_t limit = max_significant_digits) noexcept;
  // Next chunk: its value and its digit count (0 at the end).
  int next(std::uint64_t& chunk) noexcept;
  // Decimal exponent of the last digit delivered, valid once next() returned 0.
  std::int64_t exponent() const noexcept { return exponent_; }

 private:
  bool advance() noexcept;

  const char* p_;
  const char* integer_last_;
  const char* fraction_first_;
  const char* fraction_last_;
  std::int64_t explicit_exponent_;
  std::int64_t exponent_;
  std::int64_t limit_;
  std::int64_t taken_ = 0;
  bool sticky_done_ = false;
};

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
