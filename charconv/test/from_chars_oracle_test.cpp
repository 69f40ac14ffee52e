// from_chars against a reference that rounds correctly: the C library's strtof and strtod for
// float and double, MPFR for long double (see reference_parse.hpp). Random bit patterns across
// the whole range printed at various precisions, random decimal strings of up to 800 digits near
// the overflow and underflow limits, and the exact halfway points between neighbouring values
// with texts just above and below them, whose rounding is known by construction.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <quarn/charconv/from_chars.hpp>
#include <quarn_test/scale.hpp>
#include <random>
#include <string>

#include "mpfr_oracle.hpp"
#include "random_values.hpp"
#include "reference_parse.hpp"

namespace {

using quarn::charconv::chars_format;
using quarn_test::random_finite;
using quarn_test::random_long_double;
using quarn_test::reference_parse;

template <class T>
bool same_bits(T a, T b) {
  // long double may carry padding bytes: compare the value, with the sign of zero.
  return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

template <class T>
void expect_parses_to(const std::string& text, T expected) {
  T value = 0;
  const auto r = quarn::charconv::from_chars_erange(text.data(), text.data() + text.size(), value,
                                                    chars_format::general);
  ASSERT_TRUE(same_bits(value, expected)) << text << " gives " << static_cast<long double>(value)
                                          << ", expected " << static_cast<long double>(expected);
  ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
  const bool out_of_range = std::isinf(expected) || expected == 0;
  ASSERT_EQ(r.ec == std::errc::result_out_of_range,
            out_of_range && text.find_first_of("123456789") < text.find_first_of("eE"))
      << text;
  // The inline form without a format: the same result, and the value untouched on an error.
  T inline_value = 7;
  const auto inline_r =
      quarn::charconv::from_chars(text.data(), text.data() + text.size(), inline_value);
  ASSERT_EQ(inline_r, r) << text;
  ASSERT_TRUE(same_bits(inline_value, r.ec == std::errc() ? expected : T(7))) << text;
}

template <class T>
void expect_matches_reference(const std::string& text) {
  expect_parses_to<T>(text, reference_parse<T>(text.c_str()));
}

std::string printed(const char* format, int precision, double value) {
  char buffer[1100];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

const int bit_pattern_rounds = quarn_test::scaled(100000);

TEST(FromCharsOracle, DoubleBitPatterns) {
  std::mt19937_64 rng(20261216);
  for (int i = 0; i < bit_pattern_rounds; ++i) {
    const double value = random_finite<double, std::uint64_t>(rng);
    expect_matches_reference<double>(printed("%.*g", 17, value));
    const int precision = static_cast<int>(rng() % 25);
    expect_matches_reference<double>(printed("%.*e", precision, value));
    expect_matches_reference<double>(printed("%.*g", precision, value));
  }
}

TEST(FromCharsOracle, FloatBitPatterns) {
  std::mt19937_64 rng(20261217);
  for (int i = 0; i < bit_pattern_rounds; ++i) {
    const float value = random_finite<float, std::uint32_t>(rng);
    expect_matches_reference<float>(printed("%.*g", 9, value));
    const int precision = static_cast<int>(rng() % 15);
    expect_matches_reference<float>(printed("%.*e", precision, value));
    expect_matches_reference<float>(printed("%.*f", precision, value));
  }
}

// Text of a random digit string of 1 to 800 digits with a point somewhere and an exponent that
// puts the value near `decimal_exponent`.
std::string random_decimal(std::mt19937_64& rng, int decimal_exponent) {
  const int length = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 800 : 40));
  std::string digits;
  for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + rng() % 10);
  const int point = static_cast<int>(rng() % (length + 1));
  std::string text = digits.substr(0, point) + "." + digits.substr(point);
  if (text == ".") text = "0";
  const int exponent = decimal_exponent - point;
  return (rng() % 2 ? "-" : "") + text + "e" + std::to_string(exponent);
}

template <class T>
void random_decimals(std::uint64_t seed, int min_exponent, int max_exponent, int rounds) {
  std::mt19937_64 rng(seed);
  for (int i = 0; i < rounds; ++i) {
    const int range = max_exponent - min_exponent;
    int target;
    switch (rng() % 3) {
      case 0:
        target = min_exponent - 25 + static_cast<int>(rng() % 45);
        break;  // underflow edge
      case 1:
        target = max_exponent - 20 + static_cast<int>(rng() % 25);
        break;  // overflow edge
      default:
        target = min_exponent + static_cast<int>(rng() % range);
        break;
    }
    expect_matches_reference<T>(random_decimal(rng, target));
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(FromCharsOracle, DoubleRandomDecimals) {
  random_decimals<double>(1, -324, 308, quarn_test::scaled(60000));
}
TEST(FromCharsOracle, FloatRandomDecimals) {
  random_decimals<float>(2, -45, 38, quarn_test::scaled(60000));
}
// The platform's own long double format is what this sweep checks: always full size.
TEST(FromCharsOracle, LongDoubleRandomDecimals) {
  random_decimals<long double>(3, std::numeric_limits<long double>::min_exponent10 - 35,
                               std::numeric_limits<long double>::max_exponent10, 60000);
}

// The decimal digits of a positive integer written as a string, one less.
std::string minus_one(std::string digits) {
  std::size_t i = digits.size();
  while (digits[--i] == '0') digits[i] = '9';
  --digits[i];
  return digits;
}

// Exact halfway points between neighbouring values, which round to the even one, texts just
// above and below them, and a cut-off prefix, checked against the reference. The texts are
// integer digits with an exponent of at most 0, so that digits can be appended anywhere: one
// more digit then moves the value by less than the half unit that separates the midpoint from
// its neighbours.
template <class T, class Sample>
void halfway_points(std::uint64_t seed, int rounds, Sample sample) {
  std::mt19937_64 rng(seed);
  for (int i = 0; i < rounds; ++i) {
    const T value = std::fabs(sample(rng));
    const T next = std::nextafter(value, std::numeric_limits<T>::infinity());
    if (value == 0 || std::isinf(next)) continue;
    const std::string exact = quarn_test::exact_midpoint(value, next);
    const std::size_t e = exact.find('e');
    std::string digits = exact.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    long long exponent =
        std::stoll(exact.substr(e + 1)) - static_cast<long long>(digits.size()) + 1;
    if (exponent > 0) {
      digits.append(static_cast<std::size_t>(exponent), '0');
      exponent = 0;
    }
    const auto text = [](const std::string& d, long long x) { return d + "e" + std::to_string(x); };
    // value / (next - value) is the integer significand of value: its parity decides the tie.
    const bool value_is_even = std::fmod(value / (next - value), T(2)) == 0;
    expect_parses_to<T>(text(digits, exponent), value_is_even ? value : next);
    const int zeros = static_cast<int>(rng() % 900);
    expect_parses_to<T>(text(digits + std::string(zeros, '0') + "1", exponent - zeros - 1), next);
    const int nines = 1 + static_cast<int>(rng() % 50);
    expect_parses_to<T>(text(minus_one(digits) + std::string(nines, '9'), exponent - nines), value);
    const std::size_t cut = 1 + rng() % digits.size();
    expect_matches_reference<T>(
        text(digits.substr(0, cut), exponent + static_cast<long long>(digits.size() - cut)));
    if (testing::Test::HasFatalFailure()) return;
  }
}

// More subnormals than random bit patterns give.
template <class T, class Bits>
T float_or_double_sample(std::mt19937_64& rng) {
  const T value = random_finite<T, Bits>(rng);
  return rng() % 4 == 0 ? std::ldexp(value, -static_cast<int>(rng() % 60)) : value;
}

TEST(FromCharsOracle, DoubleHalfwayPoints) {
  halfway_points<double>(4, quarn_test::scaled(25000),
                         float_or_double_sample<double, std::uint64_t>);
}
TEST(FromCharsOracle, FloatHalfwayPoints) {
  halfway_points<float>(5, quarn_test::scaled(25000), float_or_double_sample<float, std::uint32_t>);
}

// Mostly moderate magnitudes, whose midpoints have tens of digits; across the whole range and
// near the subnormals they have thousands.
long double long_double_sample(std::mt19937_64& rng) {
  using limits = std::numeric_limits<long double>;
  switch (rng() % 8) {
    case 0:
      return random_long_double(rng);
    case 1:
      return random_long_double(rng, limits::min_exponent - limits::digits, limits::min_exponent);
    default:
      return random_long_double(rng, -200, 200);
  }
}

// The platform's own long double format is what these sweeps check: always full size.
TEST(FromCharsOracle, LongDoubleHalfwayPoints) {
  halfway_points<long double>(7, 8000, long_double_sample);
}

// Values across the whole range and doubles with a few more bits, printed with 1 to 40
// significant digits.
TEST(FromCharsOracle, LongDoublePrintedValues) {
  std::mt19937_64 rng(6);
  for (int i = 0; i < 20000; ++i) {
    const long double wide =
        i % 2 == 0 ? random_long_double(rng)
                   : static_cast<long double>(random_finite<double, std::uint64_t>(rng)) *
                         (1.0L + std::ldexp(static_cast<long double>(rng() % 1000), -60));
    const int precision = 1 + static_cast<int>(rng() % 40);
    expect_matches_reference<long double>(quarn_test::mpfr_format('g', precision, wide));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
