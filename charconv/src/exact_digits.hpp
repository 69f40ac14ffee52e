// Exact decimal digits of a binary value significand × 2^exponent, and printf's precision
// forms built from them. Every binary value has a finite decimal expansion, so the digits are
// generated exactly with a big integer: the integer part by repeated division, the fraction
// (a numerator over 2^s) by repeated multiplication, 19 digits per step. Rounding then looks
// at the first dropped digit and whether anything non-zero follows: ties go to the even digit.
#ifndef QUARN_CHARCONV_SRC_EXACT_DIGITS_HPP
#define QUARN_CHARCONV_SRC_EXACT_DIGITS_HPP

#include <cstdint>
#include <cstring>
#include <limits>
#include <quarn/charconv/chars_format.hpp>
#include <quarn/charconv/detail/wide_integer.hpp>

#include "big_integer.hpp"
#include "digit_writer.hpp"
#include "shortest_format.hpp"

namespace quarn {
namespace charconv {
namespace detail {

constexpr std::uint64_t ten_19 = 10000000000000000000ULL;

// Capacity for a format whose values lie in [2^min_binary_exponent, 2^max_exponent).
template <int MinBinaryExponent, int MaxExponent>
struct exact_capacity {
  // The fraction needs -MinBinaryExponent bits plus 64 for one step, the integer MaxExponent.
  static constexpr std::size_t limbs = static_cast<std::size_t>(
      (-MinBinaryExponent > MaxExponent ? -MinBinaryExponent : MaxExponent) / 64 + 4);
  // A value with s fraction bits has at most s - floor(log10(2^(s - significand bits)))
  // significant digits; this bound is a little above that.
  static constexpr int max_digits = -MinBinaryExponent - (MaxExponent * 30102) / 100000 + 64;
};

template <std::size_t Limbs>
class exact_digit_source {
 public:
  // value = significand × 2^exponent, significand > 0.
  exact_digit_source(uint128 significand, std::int64_t exponent) noexcept {
    if (exponent >= 0) {
      integer_.assign(significand);
      integer_.shift_left(exponent);
      fraction_bits_ = 0;
    } else {
      fraction_bits_ = -exponent;
      integer_.assign(fraction_bits_ >= 128 ? 0 : significand >> fraction_bits_);
      fraction_.assign(significand);
      fraction_.keep_below(fraction_bits_);
    }
  }

  // The first `wanted` significant digits, none below the decimal position `lowest` (fewer
  // when the expansion ends before); sets the decimal exponent of the first digit and whether
  // any non-zero digit follows the last one delivered.
  int generate(char* out, int wanted, std::int64_t lowest, std::int64_t& first_exponent,
               bool& rest_nonzero) noexcept {
    count_ = 0;
    wanted_ = wanted;
    rest_nonzero_ = false;
    out_ = out;
    if (!integer_.is_zero()) {
      std::uint64_t chunks[Limbs + 2];
      int chunk_count = 0;
      while (!integer_.is_zero()) chunks[chunk_count++] = integer_.divide(ten_19);
      const int top_length = decimal_length(chunks[chunk_count - 1]);
      first_exponent = top_length - 1 + 19 * static_cast<std::int64_t>(chunk_count - 1);
      position_ = first_exponent;
      emit(chunks[chunk_count - 1], top_length, lowest);
      for (int i = chunk_count - 1; i-- > 0;) emit(chunks[i], 19, lowest);
    } else {
      first_exponent = -1;
      position_ = -1;
    }
    while (!fraction_.is_zero() && count_ < wanted_ && position_ >= lowest) {
      fraction_.multiply_add(ten_19, 0);
      const std::uint64_t chunk = fraction_.bits_from(fraction_bits_);
      fraction_.keep_below(fraction_bits_);
      if (count_ == 0) {
        // Leading zeros of the fraction are not significant digits.
        const int length = chunk == 0 ? 0 : decimal_length(chunk);
        first_exponent -= 19 - length;
        position_ = first_exponent;
        if (length != 0) emit(chunk, length, lowest);
      } else {
        emit(chunk, 19, lowest);
      }
    }
    if (!fraction_.is_zero()) rest_nonzero_ = true;
    rest_nonzero = rest_nonzero_;
    return count_;
  }

 private:
  void emit(std::uint64_t chunk, int length, std::int64_t lowest) noexcept {
    char text[20];
    write_digits_backward(text + length, chunk, length);
    for (int i = 0; i < length; ++i, --position_) {
      if (count_ < wanted_ && position_ >= lowest) {
        out_[count_++] = text[i];
      } else if (text[i] != '0') {
        rest_nonzero_ = true;
      }
    }
  }

  big_integer<Limbs> integer_;
  big_integer<Limbs> fraction_;
  std::int64_t fraction_bits_ = 0;
  char* out_ = nullptr;
  std::int64_t position_ = 0;  // decimal exponent of the next digit
  int count_ = 0;
  int wanted_ = 0;
  bool rest_nonzero_ = false;
};

// Keeps the first `keep` of `count` digits, rounded to nearest with ties to even (a digit
// before the first counts as 0). Returns true when the rounding carried out of the first digit:
// the digits then read 1000... and the caller moves the exponent up by one.
inline bool round_digits(char* digits, int count, int keep, bool rest_nonzero) noexcept {
  if (keep >= count) return false;
  const char next = digits[keep];
  bool up = next > '5';
  if (next == '5') {
    bool beyond = rest_nonzero;
    for (int i = keep + 1; i < count && !beyond; ++i) beyond = digits[i] != '0';
    up = beyond || (keep > 0 && ((digits[keep - 1] - '0') & 1) != 0);
  }
  if (!up) return false;
  for (int i = keep; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits[0] = '1';
  return true;
}

// Rounded digits of the value as printf's %e, %f and %g see them.
struct rounded_digits {
  const char* digits;
  std::int64_t count;           // stored digits; positions after them are zeros
  std::int64_t first_exponent;  // decimal exponent of digits[0]
};

inline char* fill(char* out, char c, std::int64_t n) noexcept {
  std::memset(out, c, static_cast<std::size_t>(n));
  return out + n;
}

// Digit at decimal position `exponent` (zero outside the stored digits).
inline char digit_at(const rounded_digits& d, std::int64_t exponent) noexcept {
  const std::int64_t index = d.first_exponent - exponent;
  return index >= 0 && index < d.count ? d.digits[index] : '0';
}

// The positional form with `precision` fraction digits.
inline to_chars_result write_positional(char* first, char* last, const rounded_digits& d,
                                        bool negative, std::int64_t precision) noexcept {
  const std::int64_t integer_digits = d.first_exponent >= 0 ? d.first_exponent + 1 : 1;
  const std::int64_t length =
      (negative ? 1 : 0) + integer_digits + (precision > 0 ? 1 + precision : 0);
  if (last - first < length) return too_large(last);
  char* out = first;
  if (negative) *out++ = '-';
  for (std::int64_t e = integer_digits - 1; e >= 0; --e) *out++ = digit_at(d, e);
  if (precision > 0) {
    *out++ = '.';
    // Stored digits first, then the zeros beyond them in one step.
    const std::int64_t last_stored = d.first_exponent - d.count + 1;
    std::int64_t e = -1;
    for (; e >= -precision && e >= last_stored; --e) *out++ = digit_at(d, e);
    out = fill(out, '0', e + precision + 1);
  }
  return {out, std::errc()};
}

inline to_chars_result write_exponential(char* first, char* last, const rounded_digits& d,
                                         bool negative, std::int64_t precision) noexcept {
  const std::int64_t length = (negative ? 1 : 0) + 1 + (precision > 0 ? 1 + precision : 0) +
                              exponent_length(d.first_exponent);
  if (last - first < length) return too_large(last);
  char* out = first;
  if (negative) *out++ = '-';
  *out++ = d.digits[0];
  if (precision > 0) {
    *out++ = '.';
    const std::int64_t stored = d.count - 1 < precision ? d.count - 1 : precision;
    std::memcpy(out, d.digits + 1, static_cast<std::size_t>(stored));
    out += stored;
    out = fill(out, '0', precision - stored);
  }
  return {write_exponent(out, d.first_exponent), std::errc()};
}

// %g from digits rounded to general_precision significant digits: positional when
// -4 ≤ X < P, trailing zeros removed, and the point too when nothing follows it.
inline to_chars_result write_general(char* first, char* last, rounded_digits d, bool negative,
                                     std::int64_t general_precision) noexcept {
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  const std::int64_t x = d.first_exponent;
  if (x >= -4 && x < general_precision) {
    const std::int64_t fraction = d.count - 1 - x;
    return write_positional(first, last, d, negative, fraction > 0 ? fraction : 0);
  }
  return write_exponential(first, last, d, negative, d.count - 1);
}

template <std::size_t Limbs, int MaxDigits>
to_chars_result format_with_precision(char* first, char* last, uint128 significand,
                                      std::int64_t exponent, bool negative, chars_format fmt,
                                      int precision_argument) noexcept {
  const std::int64_t precision = precision_argument < 0 ? 6 : precision_argument;
  char digits[MaxDigits + 2];
  if (significand == 0) {
    digits[0] = '0';
    const rounded_digits zero{digits, 1, 0};
    if (fmt == chars_format::scientific)
      return write_exponential(first, last, zero, negative, precision);
    if (fmt == chars_format::fixed) return write_positional(first, last, zero, negative, precision);
    return write_positional(first, last, zero, negative, 0);
  }
  exact_digit_source<Limbs> source(significand, exponent);
  std::int64_t first_exponent = 0;
  bool rest_nonzero = false;

  if (fmt == chars_format::fixed) {
    // Digits down to the one after the last kept place, which decides the rounding.
    const int count =
        source.generate(digits, MaxDigits, -precision - 1, first_exponent, rest_nonzero);
    const std::int64_t keep = first_exponent + 1 + precision;  // digits down to 10^-precision
    rounded_digits d{digits, count, first_exponent};
    if (keep < 0) {
      d.count = 0;  // below half a unit of the last place: zero
    } else if (keep == 0) {
      // Only the rounding digit: the result is 0 or one unit of the last place.
      const bool up = round_digits(digits, count, 0, rest_nonzero);
      d.count = up ? 1 : 0;
      d.first_exponent = -precision;
    } else if (keep < count) {
      if (round_digits(digits, count, static_cast<int>(keep), rest_nonzero)) ++d.first_exponent;
      d.count = keep;
    }
    return write_positional(first, last, d, negative, precision);
  }

  // %e keeps precision + 1 significant digits, %g max(precision, 1) (capped where the exact
  // expansion has ended for every value of the format).
  const std::int64_t general_precision = precision == 0 ? 1 : precision;
  std::int64_t significant = fmt == chars_format::scientific ? precision + 1 : general_precision;
  if (significant > MaxDigits) significant = MaxDigits;
  const int keep = static_cast<int>(significant);
  const int count = source.generate(digits, keep + 1, std::numeric_limits<std::int64_t>::min(),
                                    first_exponent, rest_nonzero);
  rounded_digits d{digits, count < keep ? count : keep, first_exponent};
  if (round_digits(digits, count, keep, rest_nonzero)) ++d.first_exponent;
  if (fmt == chars_format::scientific)
    return write_exponential(first, last, d, negative, precision);

  return write_general(first, last, d, negative, general_precision);
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
