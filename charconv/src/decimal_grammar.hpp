// The locale-independent text grammar shared by every from_chars path: sign, digits, point,
// exponent, and the special values inf, infinity and nan(...).
#ifndef QUARN_CHARCONV_SRC_DECIMAL_GRAMMAR_HPP
#define QUARN_CHARCONV_SRC_DECIMAL_GRAMMAR_HPP

#include <cstdint>
#include <quarn/charconv/chars_format.hpp>
#include <quarn/charconv/detail/decimal_number.hpp>

namespace quarn {
namespace charconv {
namespace detail {

enum class match_kind { number, infinity, quiet_nan, signaling_nan, nothing };

struct decimal_match {
  match_kind kind = match_kind::nothing;
  decimal_number number;
};

// "inf", "infinity", "nan", "nan(chars)" after the sign; kind nothing when none matches.
// signaling_nan is reported for a complete "(s...)" / "(S...)" payload.
match_kind match_special(const char* first, const char* last, const char*& end) noexcept;

// Matches the longest prefix of [first, last) for the decimal formats (bits 1 and 2 of fmt)
// or, when nothing numeric matches, a special value. end is set for every kind but nothing.
__attribute__((always_inline)) inline decimal_match match_decimal(const char* first,
                                                                  const char* last,
                                                                  chars_format fmt) noexcept {
  decimal_match match;
  switch (match_number(first, last, fmt, match.number)) {
    case number_match::number:
      match.kind = match_kind::number;
      break;
    case number_match::no_digits: {
      const char* end = nullptr;
      match.kind = match_special(match.number.integer_first, last, end);
      match.number.end = end;
      break;
    }
    case number_match::long_number:
    case number_match::no_exponent:
      break;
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
